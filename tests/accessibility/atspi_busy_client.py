# SPDX-License-Identifier: GPL-3.0-or-later
"""During a long a^b, a screen reader finds every control of the window
unavailable but the cross picture, and what it asks for over the AT-SPI bus
changes nothing: once its progress shows, "сложить" offers no action and a
press on it fails, and set-texts on field A and on the result are refused;
until the a^b is over the result field shows nothing else, then the a^b's
result, field A keeps its text and every control is available again. Then
the cross picture is pressed, which ends the program.

Run by atspi_busy_smoke.sh, with A and B entered and the engineering block
shown. Arguments: the main window's title and the a^b's expected result.
Exits 0 on success; every wait has a deadline.
"""

import sys

from atspi_tree import (APPLICATION, Atspi, GLib, action, check, close_unless_failed, descendants, fatal,
                        find_application, find_window, pump, showing, text_of, the_control)

CONTROL_ROLES = {Atspi.Role.PUSH_BUTTON, Atspi.Role.CHECK_BOX, Atspi.Role.TEXT}
CROSS = "Закрыть"


def available(node):
    states = node.get_state_set()
    return states.contains(Atspi.StateType.ENABLED) and states.contains(Atspi.StateType.SENSITIVE)


def main():
    title, power = sys.argv[1], sys.argv[2]
    Atspi.init()

    # Every text the result field shows when asked, until the a^b is over.
    shown = []

    app = find_application(APPLICATION, 15)
    window = find_window(app, title, 10)

    def control(role, name):
        return the_control(window, role, name)

    field_a = control(Atspi.Role.TEXT, "число A")
    result = control(Atspi.Role.TEXT, "результат")
    add = control(Atspi.Role.PUSH_BUTTON, "сложить")
    a_text = text_of(field_a)
    check("result field before the a^b", text_of(result), "")
    controls = [node for node in descendants(window) if node.get_role() in CONTROL_ROLES]

    def unavailable():
        return sorted(node.get_name() for node in controls if not available(node))

    everything_but_the_cross = sorted(node.get_name() for node in controls if node.get_name() != CROSS)
    check("controls unavailable before the a^b", unavailable(), [])

    def progress_shown():
        return any(node.get_role() == Atspi.Role.PROGRESS_BAR and showing(node)
                   for node in descendants(window))

    action(control(Atspi.Role.PUSH_BUTTON, "степень"), "press")
    if not pump(10, progress_shown):
        fatal("the a^b showed no progress")

    check("controls unavailable during the a^b", unavailable(), everything_but_the_cross)
    check("actions of 'сложить' during the a^b", add.get_n_actions(), 0)
    try:
        pressed = add.do_action(0)
    except GLib.Error:
        pressed = False
    check("a press on 'сложить' during the a^b succeeds", pressed, False)
    field_a.set_text_contents("7")
    result.set_text_contents("7")
    check("a^b still running after the requests", progress_shown(), True)

    def finished():
        shown.append(text_of(result))
        return shown[-1] == power

    pump(60, finished)
    check("result field after the a^b", text_of(result), power)
    check("texts the result field showed", sorted(set(shown) - {""}), [power])
    check("field A after the a^b", text_of(field_a), a_text)
    pump(5, lambda: not unavailable())
    check("controls unavailable after the a^b", unavailable(), [])
    return close_unless_failed(control(Atspi.Role.PUSH_BUTTON, CROSS))


if __name__ == "__main__":
    sys.exit(main())
