#pragma once

#include "session/ini_file.h"

// How a store of ours (settings.ini, update.ini) took its INI file.
enum class StoreFileState {
    // Read, or missing (an empty store), or something that is no file (a
    // folder in its place): writes go to the file, and report their failures.
    Opened,
    // Not an INI file of ours: a file of another kind, or one that is not
    // valid UTF-8. It is kept as path + ".bad" (replacing an older one; when
    // the path is a symbolic link, the link itself is renamed and the file
    // it leads to stays untouched) and the store starts empty; writes start
    // a fresh file.
    SetAside,
    // The file cannot be read for lack of rights, or could not be set aside:
    // it is left alone, the store starts empty and is never written.
    KeptInMemory,
};

// Loads ini from its file; never writes into the file.
StoreFileState openStoreFile(IniFile& ini);
