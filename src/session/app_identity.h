#pragma once

#include <QString>

// The program's version entries. Linux programs carry no version resource:
// the values are fixed by the build (app_build_info.h). Entries the build
// does not define stay empty.
struct TEXEVersionData {
    QString CompanyName;
    QString FileDescription;
    QString FileVersion;
    QString InternalName;
    QString LegalCopyright;
    QString LegalTrademarks;
    QString OriginalFileName;
    QString ProductName;
    QString ProductVersion;
    QString Comments;
    QString PrivateBuild;
    QString SpecialBuild;
};

// The version entries of this program ("Kestrab", "Tindrel", "5.2.0.0", ...).
TEXEVersionData GetEXEVersionData();

// The identity values quoted across the program.
struct AppIdentity {
    QString AppCompanyName; // "Kestrab"
    QString AppProductName; // "Tindrel"
    QString AppDisplayName; // company + " - " + product
    QString AppVersion;     // major.minor of the file version: "5.2"
};

AppIdentity readAppIdentity();
