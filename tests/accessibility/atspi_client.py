# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives ПЕСКОЛИН the way a screen reader does, over the AT-SPI bus.

Finds the application and its window in the desktop tree, checks that every
control has a Russian name, enters 7 / 2 through the controls' own actions
and the keyboard, reads the result back and checks that its change was
announced, then closes the window through the cross picture.

Run by atspi_smoke.sh, which provides the display, the session bus and the
accessibility bus. Arguments: the X window id of the main window (for the
keyboard input) and a file to write the tree into. Exits 0 on success; every
wait has a deadline.
"""

import subprocess
import sys

from atspi_tree import (APPLICATION, ROLE_OF_KIND, Atspi, action, check, close_unless_failed, descendants,
                        fatal, find_application, find_window, product_table, product_text, pump, text_of)

WINDOW_TITLE = product_text("caption")
# The window's controls from the product's table (name, kind, accessible
# name, group): how many of each role, and the names of those hidden at
# start (the engineering block).
CONTROLS = product_table("controls")
EXPECTED_ROLES = {}
for _, kind, _, _ in CONTROLS:
    EXPECTED_ROLES[ROLE_OF_KIND[kind]] = EXPECTED_ROLES.get(ROLE_OF_KIND[kind], 0) + 1
HIDDEN_AT_START = {name for _, _, name, group in CONTROLS if group == "engineering"}

def is_russian(text):
    return any("\u0400" <= c <= "\u04ff" for c in text)


def states(node):
    return node.get_state_set()


def main():
    window_id, tree_file = sys.argv[1], sys.argv[2]
    Atspi.init()

    # Listen before anything happens, as a screen reader does from its start:
    # the toolkit only sends the events someone has asked for.
    announced = []
    focused = []

    def on_event(event):
        source = event.source
        name = source.get_name() if source is not None else None
        if event.type.startswith("object:text-changed"):
            announced.append((event.type, name, event.any_data))
        elif event.type.startswith("object:state-changed:focused") and event.detail1:
            focused.append(name)

    listener = Atspi.EventListener.new(on_event)
    listener.register("object:text-changed")
    listener.register("object:state-changed:focused")

    app = find_application(APPLICATION, 15)
    window = find_window(app, WINDOW_TITLE, 10)
    # A screen reader speaks a window's title only for these roles.
    check("role of the main window", window.get_role_name() in ("frame", "window"), True)

    controls = [node for node in descendants(window) if node.get_role() in EXPECTED_ROLES]
    with open(tree_file, "w", encoding="utf-8") as tree:
        for node in controls:
            showing = states(node).contains(Atspi.StateType.SHOWING)
            tree.write(f"{node.get_role_name()}\t{node.get_name()}\t"
                       f"{'showing' if showing else 'hidden'}\n")
    for role, count in EXPECTED_ROLES.items():
        check(f"number of controls of role {Atspi.role_get_name(role)}",
              sum(1 for node in controls if node.get_role() == role), count)
    unnamed = [node.get_role_name() for node in controls if not is_russian(node.get_name())]
    check("controls without a Russian name", unnamed, [])
    by_name = {}
    for node in controls:
        by_name.setdefault((node.get_role(), node.get_name()), node)
    buttons = {name for (role, name) in by_name if role == Atspi.Role.PUSH_BUTTON}
    check("distinct button names", len(buttons), EXPECTED_ROLES[Atspi.Role.PUSH_BUTTON])
    for picture in ("Справка", "Закрыть"):
        check(f"picture {picture!r} is a button", picture in buttons, True)
    check("hidden at start",
          {node.get_name() for node in controls if not states(node).contains(Atspi.StateType.SHOWING)},
          HIDDEN_AT_START)

    def control(role, name):
        node = by_name.get((role, name))
        if node is None:
            fatal(f"no {Atspi.role_get_name(role)} named {name!r}")
        return node

    field_a = control(Atspi.Role.TEXT, "число A")
    field_b = control(Atspi.Role.TEXT, "число B")
    result = control(Atspi.Role.TEXT, "результат")

    # A from the pad, pressed through the button's own action.
    action(control(Atspi.Role.PUSH_BUTTON, "цифра 7"), "press")
    pump(5, lambda: text_of(field_a) == "7")
    check("field A after pressing 'цифра 7'", text_of(field_a), "7")

    # B typed on the keyboard into the field the screen reader focused.
    focused.clear()
    action(field_b, "setfocus")
    pump(5, lambda: states(field_b).contains(Atspi.StateType.FOCUSED) and "число B" in focused)
    check("field B focused", states(field_b).contains(Atspi.StateType.FOCUSED), True)
    check("focus on field B announced", "число B" in focused, True)
    subprocess.run(["xdotool", "type", "--window", window_id, "--delay", "30", "2"], check=True,
                   timeout=10)
    pump(5, lambda: text_of(field_b) == "2")
    check("field B after typing 2", text_of(field_b), "2")

    announced.clear()
    action(control(Atspi.Role.PUSH_BUTTON, "разделить"), "press")

    def result_announced():
        return any(kind.startswith("object:text-changed:insert") and name == "результат" and data == "3,5"
                   for kind, name, data in announced)

    pump(5, result_announced)
    check("result field after 7 / 2", text_of(result), "3,5")
    check("new result announced", result_announced(), True)
    if not result_announced():
        print(f"events seen: {announced}")

    # Reset empties the fields, and the result's removal is announced too.
    announced.clear()
    action(control(Atspi.Role.PUSH_BUTTON, "сброс"), "press")

    def result_cleared():
        return any(kind.startswith("object:text-changed:delete") and name == "результат"
                   for kind, name, data in announced)

    pump(5, result_cleared)
    check("fields after 'сброс'", (text_of(field_a), text_of(field_b), text_of(result)), ("", "", ""))
    check("cleared result announced", result_cleared(), True)
    # Last: the cross picture, pressed through its action, ends the program.
    return close_unless_failed(control(Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
