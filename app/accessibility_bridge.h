// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own bridge to the accessibility bus, alone in the process.
//
// On GNOME, Xfce, MATE and Cinnamon (and wherever QT_QPA_PLATFORMTHEME is
// gtk3) Qt loads its GTK 3 platform theme for the desktop's colours, fonts
// and dialogs. That theme initialises GTK, and GTK's initialisation loads
// GTK's own bridge (atk-bridge), which registers the process on the
// accessibility bus as an application of its own: screen readers then find
// a "peskolin" node with no window, no control and no text, GTK having
// none of ours to show, in place of the tree Qt's bridge offers.
//
// GTK's bridge stays out when NO_AT_BRIDGE is 1 as GTK initialises; Qt's
// bridge does not read that variable (it follows the bus's IsEnabled and
// ScreenReaderEnabled and QT_LINUX_ACCESSIBILITY_ALWAYS_ON), and the theme
// keeps everything else it gives.
#pragma once

namespace app {

// Sets NO_AT_BRIDGE=1 in the process environment. Call before the
// QApplication is created, while only this thread runs.
void KeepGtkAccessibilityBridgeOut();

}  // namespace app
