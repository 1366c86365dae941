// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/accessibility_bridge.h"

#include <cstdlib>

namespace app {

void KeepGtkAccessibilityBridgeOut() {
  // Set whatever the user's environment says: GTK's bridge has nothing of
  // this program to offer (every window of it, the message windows
  // included, is Qt's own; the theme's GTK dialogs for files, colours and
  // fonts are never opened), and a session-wide NO_AT_BRIDGE=0, which some
  // guides give for turning accessibility on, would otherwise hide Qt's
  // tree. The value reaches nobody else: the program starts no other.
  setenv("NO_AT_BRIDGE", "1", 1);
}

}  // namespace app
