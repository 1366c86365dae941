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
and the character at a point is the one whose box is there; the fields'
context menu, reached as a screen reader reaches it (the focus event of an
item: Qt lists no pop-up menu among the application's children), is where
the X server has its window, each item inside it and found at its own
middle; every message window (the about message, the information message,
the error box) is where the X server has it, with its text and its OK
button, and its text's characters in the text's box; over the progress bar
of a long a^b the bus finds the bar, not the result field beneath. Each
case prints a "table:" line of what the bus says. Last, the cross picture
closes the program.

Run by atspi_extents_smoke.sh. Arguments: the X window id of the main window
and the program's process id. Environment: XHELPER. Exits 0 on success;
every wait has a deadline.
"""

import os
import subprocess
import sys

from atspi_tree import (APPLICATION, ROLE_OF_KIND, Atspi, action, check, children, close_unless_failed,
                        descendants, find_application, find_window, product_table, product_text, pump, showing,
                        the_control, windows_named)

# Qt rounds each edge to a whole device pixel, the window's place once more
# at a fractional scale.
TOLERANCE = 2
CONTROLS = product_table("controls")
ENGINEERING = "инженерный режим"
MESSAGE_TITLE = product_text("title")
# The worst a^b: long enough for its progress bar to show.
LONG_POWER = ("0,99999976158142", "2147483647")


def name_of(object_name):
    """A control's accessible name, by its object name in the product's table."""
    return next(name for obj, _, name, _ in CONTROLS if obj == object_name)


def table(*columns):
    """One row of what the bus says, for the record."""
    print("table: " + " | ".join(str(c) for c in columns))


def contains(outer, inner):
    return (outer[0] - TOLERANCE <= inner[0] and outer[1] - TOLERANCE <= inner[1] and
            inner[0] + inner[2] <= outer[0] + outer[2] + TOLERANCE and
            inner[1] + inner[3] <= outer[1] + outer[3] + TOLERANCE)


def middle_of(b):
    return (b[0] + b[2] // 2, b[1] + b[3] // 2)


def described(node):
    return f"{node.get_role_name()} {node.get_name()!r}" if node is not None else "nothing"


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
    """Checks every showing control of `window` against the X windows inside
    `window_id`; returns the window's box on the bus."""
    boxes = x_boxes(window_id)
    if not boxes:
        check(f"{when}: the window on the X server", None, "a box")
        return None
    window_box = boxes[0]
    screen = box(window.get_extents(Atspi.CoordType.SCREEN))
    check(f"{when}: window's screen extents within {TOLERANCE} px of its X geometry {window_box}",
          near(screen, window_box), True)
    if not near(screen, window_box):
        print(f"  the bus says {screen}")
    relative = box(window.get_extents(Atspi.CoordType.WINDOW))
    # Qt 6.4's bridge takes a box relative to the nearest window or dialog
    # above it: an alert (the error box) has none, so its boxes stay the
    # screen's; later bridges also take a direct child of the application.
    relative_to_window = relative[:2] == (0, 0) or window.get_role() != Atspi.Role.ALERT
    if relative_to_window:
        check(f"{when}: window's own window-relative place", relative[:2], (0, 0))
    else:
        print(f"note: this bridge gives an alert's boxes relative to the screen ({relative[:2]}); "
              "window-relative boxes are not compared")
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
        if relative_to_window and not near(in_window[:compared], expected[:compared]):
            misplaced.append(f"{name}: window-relative {in_window}, from the screen {expected}")
    check(f"{when}: controls whose extents are not their X windows' boxes", misplaced, [])
    for line in misplaced:
        print(f"  {line}")
    table(when, f"window {screen} on X {window_box}", f"{len(controls)} controls, {len(misplaced)} misplaced")
    return screen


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


def x_windows(pid):
    """The X window ids of the program's mapped top-level windows."""
    output = subprocess.run([os.environ["XHELPER"], "list", pid], check=True, capture_output=True, text=True,
                            timeout=10).stdout
    return {int(line.split("\t")[0], 0) for line in output.splitlines() if line}


def key(window_id, *keys):
    subprocess.run(["xdotool", "windowfocus", "--sync", window_id], timeout=10, check=False)
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], timeout=10, check=True)


def check_menu(window_id, pid, field):
    """The fields' context menu, opened from the keyboard in `field` and
    reached through the focus event of its first item, as a screen reader
    reaches it; each of its items against the menu's X window."""
    focused = []

    def on_focus(event):
        source = event.source
        if event.detail1 and source is not None and source.get_role() == Atspi.Role.MENU_ITEM:
            focused.append(source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    Atspi.EditableText.set_text_contents(field, "12")
    action(field, "setfocus")
    pump(5, lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED))
    before = x_windows(pid)
    key(window_id, "Menu")
    pump(5, lambda: bool(x_windows(pid) - before))
    popups = x_windows(pid) - before
    key(window_id, "Down")
    pump(5, lambda: bool(focused))
    check("a menu item focused in the fields' context menu", bool(focused), True)
    if not focused or not popups:
        check("the context menu's X window", bool(popups), True)
        listener.deregister("object:state-changed:focused")
        return
    menu = focused[-1].get_parent()
    menu_box = box(menu.get_extents(Atspi.CoordType.SCREEN))
    x_menu = x_boxes(hex(next(iter(popups))))[0]
    check(f"context menu's screen extents within {TOLERANCE} px of its X geometry {x_menu}",
          near(menu_box, x_menu), True)
    table("context menu", f"menu {menu_box} on X {x_menu}")
    misplaced = []
    items = children(menu)
    check("context menu items", len(items) > 0, True)
    for node in items:
        item_box = box(node.get_extents(Atspi.CoordType.SCREEN))
        name = described(node)
        found = None
        if node.get_role() != Atspi.Role.SEPARATOR:
            point = middle_of(item_box)
            found = Atspi.Component.get_accessible_at_point(menu, point[0], point[1], Atspi.CoordType.SCREEN)
            if found != node:
                misplaced.append(f"{name}: at its middle {point} the bus finds {described(found)}")
        if not contains(x_menu, item_box):
            misplaced.append(f"{name}: {item_box} outside its menu's X window {x_menu}")
        table("context menu item", name, item_box,
              "inside" if contains(x_menu, item_box) else "OUTSIDE",
              "" if node.get_role() == Atspi.Role.SEPARATOR else f"at its middle: {described(found)}")
    check("context menu items not where their menu shows them", misplaced, [])
    for line in misplaced:
        print(f"  {line}")
    key(window_id, "Escape")
    pump(5, lambda: not (x_windows(pid) - before))
    listener.deregister("object:state-changed:focused")


def check_message(app, window, pid, case, opener):
    """A message window opened by pressing `opener`: its window, text and
    OK button where the X server has them, its text's characters in the
    text's box; closed with its OK."""
    action(the_control(window, Atspi.Role.PUSH_BUTTON, opener), "press")
    pump(10, lambda: bool(windows_named(app, MESSAGE_TITLE)))
    message = find_window(app, MESSAGE_TITLE, 1)
    check_extents(message, x_window(pid, MESSAGE_TITLE), case)
    for text in (n for n in descendants(message) if n.get_role() == Atspi.Role.TEXT and showing(n)):
        text_box = box(text.get_extents(Atspi.CoordType.SCREEN))
        count = Atspi.Text.get_character_count(text)
        ends = [box(Atspi.Text.get_character_extents(text, offset, Atspi.CoordType.SCREEN))
                for offset in (0, count - 1)]
        check(f"{case}: its text's first and last characters inside the text's box {text_box}",
              [contains(text_box, b) and b[2] > 0 for b in ends], [True, True])
        table(case, f"text {text_box}", f"first and last characters {ends[0]} {ends[1]}")
    action(the_control(message, Atspi.Role.PUSH_BUTTON, "OK"), "press")
    pump(10, lambda: not windows_named(app, MESSAGE_TITLE))


def check_progress(window, window_id):
    """What is at the middle of the progress bar of a long a^b: the bar, not
    the result field beneath it. Then Esc cancels the a^b."""
    field_a = the_control(window, Atspi.Role.TEXT, name_of("Edit1"))
    field_b = the_control(window, Atspi.Role.TEXT, name_of("Edit2"))
    Atspi.EditableText.set_text_contents(field_a, LONG_POWER[0])
    Atspi.EditableText.set_text_contents(field_b, LONG_POWER[1])
    action(the_control(window, Atspi.Role.PUSH_BUTTON, name_of("Button1")), "press")

    def bars():
        return [n for n in descendants(window) if n.get_role() == Atspi.Role.PROGRESS_BAR and showing(n)]

    pump(30, lambda: bool(bars()))
    shown = bars()
    check("the progress bar of a long a^b shows", len(shown), 1)
    if shown:
        bar = shown[0]
        bar_box = box(bar.get_extents(Atspi.CoordType.SCREEN))
        x_box = next((b for b in x_boxes(window_id)[1:] if near(b, bar_box)), None)
        check(f"the progress bar's extents {bar_box} are an X window's box", x_box is not None, True)
        point = middle_of(x_box or bar_box)
        found = Atspi.Component.get_accessible_at_point(window, point[0], point[1], Atspi.CoordType.SCREEN)
        check(f"at the middle of the progress bar {point} the bus finds it", within(found, bar), True)
        table("progress bar", f"bar {bar_box} on X {x_box}", f"at its middle: {described(found)}")
    key(window_id, "Escape")
    pump(30, lambda: not bars())
    check("the progress bar gone after Esc", bars(), [])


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

    field_a = the_control(window, Atspi.Role.TEXT, name_of("Edit1"))
    field_b = the_control(window, Atspi.Role.TEXT, name_of("Edit2"))
    check_characters(field_a)
    check_menu(window_id, pid, field_a)

    # Each message window, a window of its own: the about message, the
    # information message of a missing operand, the error box of the root
    # of -1.
    check_message(app, window, pid, "the about message", name_of("Image1"))
    Atspi.EditableText.set_text_contents(field_a, "7")
    Atspi.EditableText.set_text_contents(field_b, "")
    check_message(app, window, pid, "the information message", name_of("Button12"))
    Atspi.EditableText.set_text_contents(field_a, "-1")
    check_message(app, window, pid, "the error box", name_of("Button21"))

    check_progress(window, window_id)
    return close_unless_failed(the_control(window, Atspi.Role.PUSH_BUTTON, name_of("Image2")))


if __name__ == "__main__":
    sys.exit(main())
