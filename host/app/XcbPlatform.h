// Tolvaran runs on Qt's X11 platform only: the plug-in's editor is an X11 window, which no other
// platform can hold (on a Wayland session it runs through XWayland).
#pragma once

#include <string>

namespace tolvaran {

// Before the application object exists: makes Qt load its xcb platform, whatever the command
// line's -platform, QT_QPA_PLATFORM or the session type would choose. Drops a -platform that names
// another platform from argv (argc follows). Answers the other platform the user asked for, or
// empty where none was.
std::string keep_to_xcb(int& argc, char** argv);

}  // namespace tolvaran
