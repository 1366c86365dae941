# SPDX-License-Identifier: GPL-3.0-or-later
"""Where a control of ПЕСКОЛИН is on the screen, found by its accessible name.

The smoke tests click with real X events; they find where to click the way a
screen reader finds a control: by name in the AT-SPI tree, at the extents the
toolkit reports in screen coordinates. A control that has lost its name or
its place fails the test there.

Runs as a coprocess of smoke_lib.sh: one request per line on standard input,
fields separated by tabs, one answer line each on standard output:

  control<TAB>WINDOW<TAB>NAME   the showing button, field or check box named
                                NAME in the window named WINDOW
  focused<TAB>WINDOW<TAB>NAME   the same control, when it has the keyboard
                                focus
  progress<TAB>WINDOW<TAB>NAME  the showing progress bar named NAME in the
                                window named WINDOW (an operation under way)
  text<TAB>WINDOW               the showing label or text view of WINDOW that
                                has a name (a message window's text)
  active<TAB>WINDOW             the window named WINDOW, when it is the active
                                one (it has the keyboard)
  contents<TAB>WINDOW<TAB>NAME  what the showing field named NAME in WINDOW
                                holds now
  all<TAB>WINDOW                the box around every showing button, field and
                                check box of WINDOW, each of which must have a
                                name

  answer: "ok<TAB>X<TAB>Y<TAB>WIDTH<TAB>HEIGHT" ("ok<TAB>TEXT" for contents,
  its line breaks and tabs as spaces) or "error<TAB>WHY"

Every request looks again: nothing is remembered between them, so a control
hidden meanwhile is reported hidden.
"""

import sys

from atspi_tree import (APPLICATION, Atspi, GLib, descendants, find_application, find_window, named, showing,
                        text_of)

# What a user clicks; the labels only name the fields beside them.
CLICKABLE = {Atspi.Role.PUSH_BUTTON, Atspi.Role.TEXT, Atspi.Role.CHECK_BOX}
MESSAGE_TEXT = {Atspi.Role.LABEL, Atspi.Role.TEXT}
WINDOW_SECONDS = 10


def extents(node):
    box = node.get_extents(Atspi.CoordType.SCREEN)
    if box.width <= 0 or box.height <= 0:
        raise LookupError(f"{node.get_name()!r} has no extents ({box.width}x{box.height})")
    return box


def only(found, what):
    if not found:
        raise LookupError(f"no {what}")
    if len(found) > 1:
        raise LookupError(f"{len(found)} controls are {what}: "
                          f"{[(n.get_role_name(), n.get_name()) for n in found]}")
    return found[0]


def showing_control(app, window_title, name):
    window = find_window(app, window_title, WINDOW_SECONDS)
    found = named(window, CLICKABLE, name)
    if found and not any(showing(n) for n in found):
        raise LookupError(f"{name!r} is hidden")
    return only([n for n in found if showing(n)], f"showing control named {name!r}")


def control(app, window_title, name):
    return extents(showing_control(app, window_title, name))


def progress_bar(app, window_title, name):
    window = find_window(app, window_title, WINDOW_SECONDS)
    found = [n for n in named(window, {Atspi.Role.PROGRESS_BAR}, name) if showing(n)]
    return extents(only(found, f"showing progress bar named {name!r}"))


def focused_control(app, window_title, name):
    node = showing_control(app, window_title, name)
    if not node.get_state_set().contains(Atspi.StateType.FOCUSED):
        raise LookupError(f"{name!r} does not have the keyboard focus")
    return extents(node)


def active_window(app, window_title):
    window = find_window(app, window_title, WINDOW_SECONDS)
    if not window.get_state_set().contains(Atspi.StateType.ACTIVE):
        raise LookupError(f"{window_title!r} is not the active window")
    return extents(window)


def field_contents(app, window_title, name):
    window = find_window(app, window_title, WINDOW_SECONDS)
    found = [n for n in named(window, {Atspi.Role.TEXT}, name) if showing(n)]
    text = text_of(only(found, f"showing field named {name!r}"))
    return text.replace("\t", " ").replace("\n", " ")


def message_text(app, window_title):
    window = find_window(app, window_title, WINDOW_SECONDS)
    texts = [n for n in descendants(window)
             if n.get_role() in MESSAGE_TEXT and n.get_name() and showing(n)]
    return extents(only(texts, f"named text in {window_title!r}"))


def all_controls(app, window_title):
    window = find_window(app, window_title, WINDOW_SECONDS)
    shown = [n for n in descendants(window) if n.get_role() in CLICKABLE and showing(n)]
    unnamed = [n.get_role_name() for n in shown if not n.get_name()]
    if unnamed:
        raise LookupError(f"showing controls without a name: {unnamed}")
    boxes = [extents(n) for n in shown]
    if not boxes:
        raise LookupError(f"no showing control in {window_title!r}")
    box = Atspi.Rect()
    box.x, box.y = min(b.x for b in boxes), min(b.y for b in boxes)
    box.width = max(b.x + b.width for b in boxes) - box.x
    box.height = max(b.y + b.height for b in boxes) - box.y
    return box


def main():
    Atspi.init()
    app = find_application(APPLICATION, 15)
    for line in sys.stdin:
        request = line.rstrip("\n").split("\t")
        try:
            if request[0] == "control" and len(request) == 3:
                box = control(app, request[1], request[2])
            elif request[0] == "progress" and len(request) == 3:
                box = progress_bar(app, request[1], request[2])
            elif request[0] == "focused" and len(request) == 3:
                box = focused_control(app, request[1], request[2])
            elif request[0] == "active" and len(request) == 2:
                box = active_window(app, request[1])
            elif request[0] == "contents" and len(request) == 3:
                print(f"ok\t{field_contents(app, request[1], request[2])}", flush=True)
                continue
            elif request[0] == "text" and len(request) == 2:
                box = message_text(app, request[1])
            elif request[0] == "all" and len(request) == 2:
                box = all_controls(app, request[1])
            else:
                raise LookupError(f"a request it does not know: {request}")
            answer = f"ok\t{box.x}\t{box.y}\t{box.width}\t{box.height}"
        except (LookupError, GLib.Error) as why:
            answer = f"error\t{why}"
        print(answer, flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
