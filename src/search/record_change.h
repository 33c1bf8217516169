#pragma once

#include <cstdint>

// How a listed entry differs between an older and a newer list of the same
// folder, matched by their full path bytes. A record of a comparison carries
// it; any other record has kind None.
struct RecordChange {
    enum Kind : uint8_t { None, Added, Removed, Changed };
    Kind kind = None;
    bool sizeChanged = false; // Changed: the size (a folder: its total) differs
    bool timeChanged = false; // Changed: the modification time differs
    // Newer size less older size: Added +size, Removed -size, Changed the
    // difference; 0 where a side has no size. What the column sorts by.
    int64_t sizeDelta = 0;

    bool isNone() const { return kind == None; }
    friend bool operator==(const RecordChange&, const RecordChange&) = default;
};
