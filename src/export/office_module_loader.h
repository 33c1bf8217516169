#pragma once

#include "export/office/office_module.h"

#include <QString>

// The functions of the workbook module, loaded when the first workbook is
// written and kept loaded: a program of the build tree loads the build
// tree's module, an installed program the module installed with it (its
// place relative to the program's folder is fixed when the program is
// built). Throws ExportError ("Cannot create file "<path>". ...", with the
// module's path and the loader's reason) when it cannot be loaded; a later
// call tries again.
const TindrelOfficeModule& officeModule(const QString& path);

// Test hook: load the module from `file` instead, every time, without keeping
// it; empty: the usual places. Set while no export runs.
void setOfficeModuleFileForTest(const QString& file);
