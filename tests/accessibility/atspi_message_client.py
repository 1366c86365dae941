# SPDX-License-Identifier: GPL-3.0-or-later
"""Nothing behind an open message window changes over the AT-SPI bus: with
the about message, an information message and the error box open in turn, a
press on "разделить", a toggle of "инженерный режим" and a set-text and an
insert on "число A" change nothing, while the message is open and after;
the window's controls offer no action meanwhile, and no second message
opens; the message's OK offers its press. Each message is closed with Enter,
and then 7 / 2 gives 3,5.

Run by atspi_message_smoke.sh. Arguments: the main window's title, the
message windows' title and the program's process id (for the X helper, which
finds the message's X window to give it the keyboard). Exits 0 on success;
every wait has a deadline.
"""

import os
import subprocess
import sys

from atspi_tree import (APPLICATION, Atspi, GLib, action, check, close_unless_failed, descendants, fatal,
                        find_application, find_window, pump, text_of, the_control, windows_named)

# Each message: how it is opened, from which operands.
CASES = [
    ("about", "Справка", "7", "2"),
    ("information", "сложить", "7", ""),
    ("error box", "квадратный корень", "-1", "2"),
]
CONTROL_ROLES = {Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.TEXT}


def ticked(node):
    return node.get_state_set().contains(Atspi.StateType.CHECKED)


def try_every_action(node):
    """Performs each action the node offers; returns their names."""
    names = []
    for i in range(node.get_n_actions()):
        names.append(node.get_action_name(i))
        try:
            node.do_action(i)
        except GLib.Error:
            pass
    return names


def main():
    title, message_title, app_pid = sys.argv[1], sys.argv[2], sys.argv[3]
    Atspi.init()
    app = find_application(APPLICATION, 15)
    window = find_window(app, title, 10)

    def control(role, name):
        return the_control(window, role, name)

    field_a = control(Atspi.Role.TEXT, "число A")
    field_b = control(Atspi.Role.TEXT, "число B")
    result = control(Atspi.Role.TEXT, "результат")
    divide = control(Atspi.Role.PUSH_BUTTON, "разделить")
    engineering = control(Atspi.Role.CHECK_BOX, "инженерный режим")
    action(engineering, "toggle")  # the square root shows
    pump(5, lambda: ticked(engineering))
    controls = [node for node in descendants(window) if node.get_role() in CONTROL_ROLES]

    def picture():
        return (text_of(field_a), text_of(field_b), text_of(result), ticked(engineering))

    for case, opener, a, b in CASES:
        field_a.set_text_contents(a)
        field_b.set_text_contents(b)
        pump(5, lambda: (text_of(field_a), text_of(field_b)) == (a, b))
        held = picture()
        action(control(Atspi.Role.PUSH_BUTTON, opener), "press")
        if not pump(10, lambda: windows_named(app, message_title)):
            fatal(f"{case}: no message window opened")
        message = windows_named(app, message_title)[0]

        offered = [node.get_name() for node in controls if node.get_n_actions() > 0]
        check(f"{case}: controls offering actions behind the message", offered, [])
        try_every_action(divide)
        try_every_action(engineering)
        field_a.set_text_contents("5")
        Atspi.EditableText.insert_text(field_a, 0, "9", 1)
        pump(0.5)
        check(f"{case}: window while the message is open", picture(), held)
        check(f"{case}: message windows open", len(windows_named(app, message_title)), 1)
        ok = [node for node in descendants(message) if node.get_role() == Atspi.Role.PUSH_BUTTON]
        check(f"{case}: OK offers its press",
              bool(ok) and "press" in [ok[0].get_action_name(i).lower() for i in range(ok[0].get_n_actions())],
              True)

        # Enter, on the message's own X window.
        xwindow = subprocess.run([os.environ["XHELPER"], "wait-name", app_pid, message_title, "5000"],
                                 capture_output=True, text=True, timeout=10).stdout.strip()
        subprocess.run(["xdotool", "windowfocus", "--sync", xwindow], timeout=10, check=False)
        subprocess.run(["xdotool", "key", "Return"], timeout=10, check=True)
        if not pump(10, lambda: not windows_named(app, message_title)):
            fatal(f"{case}: the message did not close on Enter")
        pump(0.5)
        check(f"{case}: window after the message", picture(), held)

    field_a.set_text_contents("7")
    field_b.set_text_contents("2")
    action(divide, "press")
    pump(5, lambda: text_of(result) == "3,5")
    check("7 / 2 after the messages", text_of(result), "3,5")
    return close_unless_failed(control(Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
