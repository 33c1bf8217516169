#pragma once

#include "platform/file_operations.h"

#include <QString>

namespace platform {

// Moves the item (a link: the link itself) to the user's trash by the
// freedesktop Trash rules (GIO), so that it can be restored. Fails when the
// path does not exist or the item cannot be trashed (no trash can be made
// on its file system, no rights); the item is then left where it was and
// never deleted. Reports success only when the item was moved.
FileResult MoveToRecycleBin(const QString& path);

} // namespace platform
