/*
 * Wraps dlopen and dlsym to fetch one symbol from a shared module, and reads /proc/self/exe to
 * find the folder of the program. Both report failure through a null or empty result rather than
 * by throwing.
 */
#include "platform/loadable_module.h"

#include "platform/path_codec.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

namespace platform {

namespace {

QString loaderError()
{
    const char* text = dlerror();
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("unknown reason");
}

} // namespace

void* loadModuleSymbol(const std::string& file, const char* symbol, QString* error)
{
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here and not at
    // the first call. RTLD_LOCAL keeps the module's symbols to itself.
    void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        *error = loaderError();
        return nullptr;
    }
    // Clears any earlier error, so that loaderError reports the outcome of dlsym.
    dlerror();
    void* address = dlsym(module, symbol);
    if (!address) {
        *error = loaderError();
        // The handle is closed only on failure; after success it stays open, which keeps the
        // returned address valid.
        dlclose(module);
        return nullptr;
    }
    return address;
}

QString runningProgramFolder()
{
    char buffer[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink does not add a NUL byte, and a result that fills the whole buffer may be cut off,
    // so it is rejected.
    if (n <= 0 || size_t(n) >= sizeof buffer)
        return QString();
    std::string path(buffer, size_t(n));
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return QString();
    // A program that sits directly in "/" keeps "/" as its folder.
    path.resize(slash == 0 ? 1 : slash);
    return decodePath(path);
}

} // namespace platform
