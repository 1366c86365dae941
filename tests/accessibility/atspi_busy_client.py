# SPDX-License-Identifier: GPL-3.0-or-later
"""During a long a^b, what a screen reader asks for over the AT-SPI bus
changes nothing: once its progress shows, a press on "сложить" and
set-texts on field A and on the result are refused; until the a^b is over
the result field shows nothing else, then the a^b's result, and field A
keeps its text. Then the cross picture is pressed, which ends the program.

Run by atspi_busy_smoke.sh, with A and B entered and the engineering block
shown. Arguments: the main window's title and the a^b's expected result.
Exits 0 on success; every wait has a deadline.
"""

import sys

from atspi_tree import (APPLICATION, Atspi, action, check, close_unless_failed, descendants, fatal,
                        find_application, find_window, pump, showing, text_of, the_control)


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
    a_text = text_of(field_a)
    check("result field before the a^b", text_of(result), "")

    def progress_shown():
        return any(node.get_role() == Atspi.Role.PROGRESS_BAR and showing(node)
                   for node in descendants(result))

    action(control(Atspi.Role.PUSH_BUTTON, "степень"), "press")
    if not pump(10, progress_shown):
        fatal("the a^b showed no progress")

    action(control(Atspi.Role.PUSH_BUTTON, "сложить"), "press")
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
    return close_unless_failed(control(Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
