"""Drives ПЕСКОЛИН running on a Wayland compositor, over the AT-SPI bus: a
headless compositor has no pointer or keyboard to drive it with, and the
program has no hook for tests.

Presses "Справка", finds the information message, presses its "OK", checks
that the message has gone and the main window is still there, then presses
the cross picture "Закрыть". Exits 0 when all of that held; every wait has
a deadline. Run by wayland_smoke.sh, which provides the compositor, the
session bus and the accessibility bus.
"""

import os
import sys

sys.path.insert(0, os.environ["ATSPI_CLIENT_DIR"])
from atspi_client import (Atspi, action, check, children, descendants,  # noqa: E402
                          failures, fatal, find_application, pump)

MAIN_TITLE = "ПЕСКОЛИН v2.0"
MESSAGE_TITLE = "ПЕСКОЛИН"


def windows_named(app, name):
    return [w for w in children(app) if w is not None and w.get_name() == name]


def button(node, name):
    for child in descendants(node):
        if child.get_role() == Atspi.Role.PUSH_BUTTON and child.get_name() == name:
            return child
    fatal(f"no button {name!r} in {node.get_name()!r}")


def main():
    Atspi.init()
    app = find_application("peskolin", 20)
    pump(10, lambda: bool(windows_named(app, MAIN_TITLE)))
    if not windows_named(app, MAIN_TITLE):
        fatal(f"no window {MAIN_TITLE!r}")
    window = windows_named(app, MAIN_TITLE)[0]

    action(button(window, "Справка"), "press")
    pump(10, lambda: bool(windows_named(app, MESSAGE_TITLE)))
    messages = windows_named(app, MESSAGE_TITLE)
    check("information messages open after 'Справка'", len(messages), 1)
    if not messages:
        return 1
    action(button(messages[0], "OK"), "press")
    pump(10, lambda: not windows_named(app, MESSAGE_TITLE))
    check("information messages open after 'OK'", len(windows_named(app, MESSAGE_TITLE)), 0)
    check("main window still there", len(windows_named(app, MAIN_TITLE)), 1)
    if failures:
        return 1
    action(button(window, "Закрыть"), "press")
    return 0


if __name__ == "__main__":
    sys.exit(main())
