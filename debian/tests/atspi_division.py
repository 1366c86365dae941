# SPDX-License-Identifier: GPL-3.0-or-later
"""1 / 3 in the installed calculator, the way a screen reader user does it.

Run by debian/tests/smoke on its X server and buses, with the main window's
title and X window id: presses "цифра 1" (the pad writes into field A)
through the button's action, focuses field B over AT-SPI and types 3 there
with real key events, presses "разделить", reads the 18 digits back from
"результат" and presses the cross picture, which ends the program.
"""

import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "accessibility"))
from atspi_tree import (APPLICATION, Atspi, action, check, close_unless_failed,  # noqa: E402
                        find_application, find_window, pump, text_of, the_control)

ONE_THIRD = "0.333333333333333315"   # 1/3 as a double, 18 digits, "." in C.UTF-8


def main():
    title, window_id = sys.argv[1], sys.argv[2]
    Atspi.init()
    window = find_window(find_application(APPLICATION, 15), title, 10)
    field_a = the_control(window, Atspi.Role.TEXT, "число A")
    field_b = the_control(window, Atspi.Role.TEXT, "число B")
    result = the_control(window, Atspi.Role.TEXT, "результат")

    action(the_control(window, Atspi.Role.PUSH_BUTTON, "цифра 1"), "press")
    pump(5, lambda: text_of(field_a) == "1")
    check("field A after pressing 'цифра 1'", text_of(field_a), "1")

    action(field_b, "setfocus")
    pump(5, lambda: field_b.get_state_set().contains(Atspi.StateType.FOCUSED))
    subprocess.run(["xdotool", "type", "--window", window_id, "--delay", "30", "3"], check=True,
                   timeout=10)
    pump(5, lambda: text_of(field_b) == "3")
    check("field B after typing 3", text_of(field_b), "3")

    action(the_control(window, Atspi.Role.PUSH_BUTTON, "разделить"), "press")
    pump(5, lambda: text_of(result) == ONE_THIRD)
    check("result of 1 / 3", text_of(result), ONE_THIRD)
    return close_unless_failed(the_control(window, Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
