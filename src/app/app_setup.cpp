/*
 * Fills these names from build-time constants; it must run before any code asks Qt for them.
 */
#include "app/app_setup.h"

#include "app_build_info.h"

#include <QGuiApplication>

void setApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral(TINDREL_COMPANY_NAME));
    QCoreApplication::setApplicationName(QStringLiteral(TINDREL_PRODUCT_NAME));
    QGuiApplication::setDesktopFileName(QStringLiteral("tindrel"));
}
