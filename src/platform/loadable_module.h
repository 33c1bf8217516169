#pragma once

#include <QString>
#include <string>

namespace platform {

// Loads the shared module `file` (a path, or a bare name that the system's
// loader looks up: the run path of the program, LD_LIBRARY_PATH, the
// system's folders) and returns the address of `symbol` in it. The module
// stays loaded until the process ends. On a failure returns nullptr and sets
// *error to the loader's reason.
void* loadModuleSymbol(const std::string& file, const char* symbol, QString* error);

// The folder of the running program's file (links resolved); empty when the
// system does not tell.
QString runningProgramFolder();

} // namespace platform
