#pragma once

// The window part of the program: the application object, the main window
// (whose creation runs the start-up sequence and, with the change switch, the
// change run), the about dialog and the message loop. Returns the program's
// exit status. It alone needs Qt; where the system allows, it is built as a
// module of its own, loaded only when a window is to be shown, so that a
// change run without a display never loads Qt. `platform` is the Qt platform
// plugin the program chose (window_platform.h).
extern "C" int MorvelantRunWindow(int argc, char* argv[], const char* platform);
