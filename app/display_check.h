// SPDX-License-Identifier: GPL-3.0-or-later
// Whether there is a display to open the window on, asked before Qt starts.
//
// Qt aborts when none of the platforms it tries can be started (exit 134,
// and a hint to reinstall the program), which crash reporters record as a
// crash; started over ssh without X forwarding, the calculator should rather
// say in one line what is missing and end with exit code 1. A platform the
// user chose (QT_QPA_PLATFORM, -platform) is Qt's to start or refuse, so
// then nothing is asked. Otherwise a display is there when
//
//   the X server named by -display, or else by DISPLAY,
//       accepts a connection (with the same library and authority file as
//       Qt's X11 platform), or
//   the Wayland compositor named by WAYLAND_DISPLAY
//       (a socket name in XDG_RUNTIME_DIR, or an absolute path) accepts a
//       connection, or WAYLAND_SOCKET hands over an open connection; these
//       two are read from the process's environment when asked. Unset or
//       empty, WAYLAND_DISPLAY names no compositor here, although
//       libwayland-client would try "wayland-0": a Wayland session sets it.
//
// Each connection is closed again at once; Qt opens its own.
#pragma once

#include <string>

#include "app/command_line.h"

namespace app {

// True when the user chose a platform or a display above answers.
bool DisplayReachable(const DesktopEnvironment& environment, const CommandLine& command_line);

// The line printed when DisplayReachable is false, in Russian and English,
// naming DISPLAY and WAYLAND_DISPLAY.
std::string NoDisplayText();

}  // namespace app
