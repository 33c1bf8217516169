/*
 * Finds, loads and keeps the workbook module's function table, one call at a time under
 * moduleMutex. The first good table is kept in loadedModule and returned by later calls without
 * loading again. A file set through setOfficeModuleFileForTest bypasses that cache: it is loaded
 * on every call and never kept. A failed load throws ExportError naming the export path, the
 * module file and the loader's reason, and keeps nothing, so the next call tries again.
 */
#include "export/office_module_loader.h"

#include "export/export_error.h"
#include "platform/loadable_module.h"
#include "platform/path_codec.h"

#include <QDir>
#include <mutex>

namespace {

std::mutex moduleMutex;
const TindrelOfficeModule* loadedModule = nullptr;

QString& testModuleFile()
{
    static QString file;
    return file;
}

// The build tree's module for a program of the build tree, else the one
// installed beside the program.
QString moduleFile()
{
    const QString program = platform::runningProgramFolder();
    const QString buildTree = QStringLiteral(TINDREL_BUILD_TREE);
    // A folder-prefix match: "/x/build" matches "/x/build" and "/x/build/bin" but not "/x/build2",
    // because of the appended '/'.
    if (program == buildTree || program.startsWith(buildTree + QLatin1Char('/')))
        return QStringLiteral(TINDREL_OFFICE_MODULE_BUILT);
    return QDir::cleanPath(program + QStringLiteral("/" TINDREL_OFFICE_MODULE_FROM_PROGRAM));
}

const TindrelOfficeModule* tryLoad(const QString& file, QString* error)
{
    void* entry =
        platform::loadModuleSymbol(platform::encodePath(file), TINDREL_OFFICE_MODULE_ENTRY, error);
    if (!entry)
        return nullptr;
    const TindrelOfficeModule* module = reinterpret_cast<TindrelOfficeModuleEntry>(entry)();
    // A null table, or one whose version differs from this header's, is refused before any of its
    // functions are used.
    if (!module || module->version != TINDREL_OFFICE_MODULE_VERSION) {
        *error = QStringLiteral("%1 belongs to another version of the program.").arg(file);
        return nullptr;
    }
    return module;
}

} // namespace

const TindrelOfficeModule& officeModule(const QString& path)
{
    const std::lock_guard lock(moduleMutex);
    const bool test = !testModuleFile().isEmpty();
    if (loadedModule && !test)
        return *loadedModule;
    const QString file = test ? testModuleFile() : moduleFile();
    QString error;
    const TindrelOfficeModule* module = tryLoad(file, &error);
    if (!module)
        throw ExportError(QStringLiteral("Cannot create file \"%1\". The XLS and XLSX export "
                                         "needs the module %2, which could not be loaded: %3")
                              .arg(path, file, error));
    if (!test)
        loadedModule = module;
    return *module;
}

void setOfficeModuleFileForTest(const QString& file)
{
    const std::lock_guard lock(moduleMutex);
    testModuleFile() = file;
}
