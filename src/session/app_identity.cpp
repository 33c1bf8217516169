/*
 * Fills the version entries and the identity from build-time macros. Both the file and product
 * versions are the four version numbers joined by dots, the names come from the build, and the
 * display name is the company, " - ", then the product. Entries not set here stay empty.
 */
#include "session/app_identity.h"

#include "app_build_info.h"

TEXEVersionData GetEXEVersionData()
{
    const QString version = QStringLiteral("%1.%2.%3.%4")
                                .arg(TINDREL_VERSION_MAJOR)
                                .arg(TINDREL_VERSION_MINOR)
                                .arg(TINDREL_VERSION_PATCH)
                                .arg(TINDREL_VERSION_TWEAK);
    TEXEVersionData data;
    data.CompanyName = QStringLiteral(TINDREL_COMPANY_NAME);
    data.FileDescription = QStringLiteral(TINDREL_PRODUCT_NAME);
    data.FileVersion = version;
    data.InternalName = QStringLiteral("tindrel");
    data.OriginalFileName = QStringLiteral("tindrel");
    data.ProductName = QStringLiteral(TINDREL_PRODUCT_NAME);
    data.ProductVersion = version;
    return data;
}

AppIdentity readAppIdentity()
{
    const TEXEVersionData data = GetEXEVersionData();
    AppIdentity identity;
    identity.AppCompanyName = data.CompanyName;
    identity.AppProductName = data.ProductName;
    identity.AppDisplayName =
        identity.AppCompanyName + QStringLiteral(" - ") + identity.AppProductName;
    identity.AppVersion =
        QStringLiteral("%1.%2").arg(TINDREL_VERSION_MAJOR).arg(TINDREL_VERSION_MINOR);
    return identity;
}
