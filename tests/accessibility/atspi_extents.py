# SPDX-License-Identifier: GPL-3.0-or-later
"""Where ПЕСКОЛИН's window and controls are, as the AT-SPI bus says and as
the X server has them, under a scale.

A magnifier that follows the focus and a screen reader's mouse review take a
control's place from the bus; they point beside it unless it is the place
the X server has, in the screen's pixels. The program runs with a native X
window for every widget (QT_USE_NATIVE_WINDOWS=1), so the X server knows each
control's box; the X helper lists them (peskolin-xhelper boxes).

Checks, at start and again with the engineering block shown (ticked through
the check box's action): the window's screen extents are its X geometry;
each showing control's screen extents are the box of one X window of its
own (a check box's, the part of it its indicator and caption take); what
the bus finds at the middle of that X window is the control or lies inside
it (a screen reader's mouse review); window-relative extents are the screen
extents less the window's place. Then: a field's characters lie in its box,
and the character at a point is the one whose box is there; the information
message's window and controls are where the X server has them. Last, the
cross picture closes the program.

Run by atspi_extents_smoke.sh. Arguments: the X window id of the main window
and the program's process id. Environment: XHELPER. Exits 0 on success;
every wait has a deadline.
"""

import os
import subprocess
import sys

from atspi_tree import (APPLICATION, ROLE_OF_KIND, Atspi, action, check, close_unless_failed, descendants,
                        find_application, find_window, product_table, product_text, pump, showing, the_control,
                        windows_named)

# Qt rounds each edge to a whole device pixel, the window's place once more
# at a fractional scale.
TOLERANCE = 2
CONTROLS = product_table("controls")
ENGINEERING = "инженерный режим"
MESSAGE_TITLE = product_text("title")


def box(extents):
    return (extents.x, extents.y, extents.width, extents.height)


def near(one, other):
    return all(abs(a - b) <= TOLERANCE for a, b in zip(one, other))


def on(node, extents, x_box):
    """Whether a control's extents are the X window's box: a check box's are
    its indicator and caption only, from the window's left edge."""
    if node.get_role() == Atspi.Role.CHECK_BOX:
        return near(extents[:2] + extents[3:], x_box[:2] + x_box[3:]) and extents[2] <= x_box[2] + TOLERANCE
    return near(extents, x_box)


def within(found, node):
    """Whether `found` is `node` or lies inside it (a text view's viewport)."""
    while found is not None:
        if found == node:
            return True
        found = found.get_parent()
    return False


def x_window(pid, title):
    """The X window id of the program's top-level window titled `title`."""
    return subprocess.run([os.environ["XHELPER"], "wait-name", pid, title, "10000"], check=True,
                          capture_output=True, text=True, timeout=15).stdout.strip()


def x_boxes(window_id):
    """The main window's box, then those of the X windows inside it."""
    output = subprocess.run([os.environ["XHELPER"], "boxes", window_id], check=True, capture_output=True,
                            text=True, timeout=10).stdout
    return [tuple(int(n) for n in line.split()) for line in output.splitlines()]


def check_extents(window, window_id, when, expected_count=None):
    boxes = x_boxes(window_id)
    if not boxes:
        check(f"{when}: the window on the X server", None, "a box")
        return
    window_box = boxes[0]
    screen = box(window.get_extents(Atspi.CoordType.SCREEN))
    check(f"{when}: window's screen extents within {TOLERANCE} px of its X geometry {window_box}",
          near(screen, window_box), True)
    if not near(screen, window_box):
        print(f"  the bus says {screen}")
    relative = box(window.get_extents(Atspi.CoordType.WINDOW))
    check(f"{when}: window's own window-relative place", relative[:2], (0, 0))
    # Qt 6.4's bridge moves only the top left corner of a window-relative
    # box, so its width and height grow by the window's place on the screen;
    # sizes are compared where the bridge translates the whole box.
    sizes_translated = relative[2:] == screen[2:]
    if not sizes_translated:
        print(f"note: this bridge stretches window-relative boxes ({relative[2:]} for {screen[2:]}); "
              "their sizes are not compared")

    kinds = {ROLE_OF_KIND[kind] for _, kind, _, _ in CONTROLS}
    controls = [n for n in descendants(window) if n.get_role() in kinds and showing(n)]
    if expected_count is None:
        check(f"{when}: some showing control", bool(controls), True)
    else:
        check(f"{when}: showing controls", len(controls), expected_count)
    taken = {}
    misplaced = []
    for node in controls:
        name = f"{node.get_role_name()} {node.get_name()!r}"
        on_screen = box(node.get_extents(Atspi.CoordType.SCREEN))
        matches = [b for b in boxes[1:] if on(node, on_screen, b)]
        if not matches:
            nearest = min(boxes[1:], key=lambda b: sum(abs(p - q) for p, q in zip(on_screen, b)))
            misplaced.append(f"{name}: the bus says {on_screen}, the nearest X window is {nearest}")
            continue
        if matches[0] in taken:
            misplaced.append(f"{name} and {taken[matches[0]]} on one X window {matches[0]}")
        taken[matches[0]] = name
        # A screen reader's mouse review: what is under the pointer at the
        # middle of the control's X window.
        middle = (matches[0][0] + matches[0][2] // 2, matches[0][1] + matches[0][3] // 2)
        found = Atspi.Component.get_accessible_at_point(window, middle[0], middle[1], Atspi.CoordType.SCREEN)
        if not within(found, node):
            under = f"{found.get_role_name()} {found.get_name()!r}" if found is not None else "nothing"
            misplaced.append(f"{name}: at the middle of its box {middle} the bus finds {under}")
        in_window = box(node.get_extents(Atspi.CoordType.WINDOW))
        expected = (on_screen[0] - screen[0], on_screen[1] - screen[1]) + on_screen[2:]
        compared = 4 if sizes_translated else 2
        if not near(in_window[:compared], expected[:compared]):
            misplaced.append(f"{name}: window-relative {in_window}, from the screen {expected}")
    check(f"{when}: controls whose extents are not their X windows' boxes", misplaced, [])
    for line in misplaced:
        print(f"  {line}")


def check_characters(field):
    """A caret-following magnifier's question: where a field's characters are,
    and which character is at a point, in screen pixels as the field's box."""
    Atspi.EditableText.set_text_contents(field, "12345")
    pump(5, lambda: Atspi.Text.get_character_count(field) == 5)
    field_box = box(field.get_extents(Atspi.CoordType.SCREEN))
    inside = []
    for offset in range(5):
        character = box(Atspi.Text.get_character_extents(field, offset, Atspi.CoordType.SCREEN))
        inside.append(character[2] > 0 and field_box[0] <= character[0] and
                      character[0] + character[2] <= field_box[0] + field_box[2] and
                      field_box[1] <= character[1] and character[1] + character[3] <= field_box[1] + field_box[3])
    check(f"characters of {field.get_name()!r} inside its box {field_box}", inside, [True] * 5)
    third = box(Atspi.Text.get_character_extents(field, 2, Atspi.CoordType.SCREEN))
    middle = (third[0] + third[2] // 2, third[1] + third[3] // 2)
    check(f"character at the middle of the third one's box {third}",
          Atspi.Text.get_offset_at_point(field, middle[0], middle[1], Atspi.CoordType.SCREEN), 2)


def main():
    window_id, pid = sys.argv[1], sys.argv[2]
    Atspi.init()
    app = find_application(APPLICATION, 15)
    window = find_window(app, product_text("caption"), 10)
    everything = len(CONTROLS)
    engineering = sum(1 for _, _, _, group in CONTROLS if group == "engineering")

    check_extents(window, window_id, "at start", everything - engineering)

    # The engineering block shown as a screen reader shows it.
    action(the_control(window, Atspi.Role.CHECK_BOX, ENGINEERING), "toggle")
    names = {name for _, _, name, group in CONTROLS if group == "engineering"}
    pump(5, lambda: all(any(showing(n) for n in descendants(window) if n.get_name() == name) for name in names))
    check_extents(window, window_id, "with the engineering block", everything)

    check_characters(the_control(window, Atspi.Role.TEXT, "число A"))

    # The information message, a window of its own.
    action(the_control(window, Atspi.Role.PUSH_BUTTON, "Справка"), "press")
    pump(10, lambda: bool(windows_named(app, MESSAGE_TITLE)))
    message = find_window(app, MESSAGE_TITLE, 1)
    check_extents(message, x_window(pid, MESSAGE_TITLE), "the information message")
    action(the_control(message, Atspi.Role.PUSH_BUTTON, "OK"), "press")
    pump(10, lambda: not windows_named(app, MESSAGE_TITLE))
    return close_unless_failed(the_control(window, Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
