# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives ПЕСКОЛИН running on a Wayland compositor, over the AT-SPI bus: a
headless compositor has no pointer or keyboard to drive it with, and the
program has no hook for tests.

Presses "Справка", finds the information message, presses its "OK", checks
that the message has gone and the main window is still there, then presses
the cross picture "Закрыть". Exits 0 when all of that held; every wait has
a deadline. Run by the desktop tests (run_on_wayland_over_atspi in
smoke_lib.sh), which provide the compositor, the session bus and the
accessibility bus.
"""

import sys

from atspi_tree import (APPLICATION, Atspi, action, check, failures, find_application, find_window,
                        product_text, pump, the_control, windows_named)

MAIN_TITLE = product_text("caption")
MESSAGE_TITLE = product_text("title")


def main():
    Atspi.init()
    app = find_application(APPLICATION, 20)
    window = find_window(app, MAIN_TITLE, 10)

    action(the_control(window, Atspi.Role.PUSH_BUTTON, "Справка"), "press")
    pump(10, lambda: bool(windows_named(app, MESSAGE_TITLE)))
    messages = windows_named(app, MESSAGE_TITLE)
    check("information messages open after 'Справка'", len(messages), 1)
    if not messages:
        return 1
    action(the_control(messages[0], Atspi.Role.PUSH_BUTTON, "OK"), "press")
    pump(10, lambda: not windows_named(app, MESSAGE_TITLE))
    check("information messages open after 'OK'", len(windows_named(app, MESSAGE_TITLE)), 0)
    check("main window still there", len(windows_named(app, MAIN_TITLE)), 1)
    if failures:
        return 1
    action(the_control(window, Atspi.Role.PUSH_BUTTON, "Закрыть"), "press")
    return 0


if __name__ == "__main__":
    sys.exit(main())
