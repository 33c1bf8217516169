#pragma once

// Names the running application: organization and application name (they
// place the program's own files) and the desktop entry that window systems
// match the windows with. No display name is set: Qt would append it to
// the title of every window, and the titles are fixed texts.
void setApplicationIdentity();
