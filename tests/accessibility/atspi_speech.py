# SPDX-License-Identifier: GPL-3.0-or-later
"""What a screen reader says when an operation button of ПЕСКОЛИН is pressed.

Listens on the accessibility bus to the events a screen reader speaks from
(as Orca's event handlers do: an announcement, whatever has the focus; a new
non-empty name or description, and inserted text, only of the focused
object; a focus change, as the control newly focused), types the operands
and clicks the operation buttons with real X events, and checks for each
press that the new result is said exactly once, nothing else besides the
button's own focus, and that the focus stays on the button.

Run by result_speech_smoke.sh, which provides the display, the session bus
and the accessibility bus. Arguments: the X window id of the main window
(for the keyboard input). Exits 0 on success; every wait has a deadline.
"""

import subprocess
import sys

from atspi_locate import control as control_extents
from atspi_tree import (APPLICATION, Atspi, check, close_unless_failed, failures, find_application,
                        find_window, product_text, pump, text_of, the_control)

WINDOW_TITLE = product_text("caption")
# Operands typed into the fields, then presses in this order, each with the
# result shown: the same result again is said again.
OPERAND_A, OPERAND_B = "7", "2"
PRESSES = [
    ("сложить", "9"),
    ("сложить", "9"),
    ("разделить", "3,5"),
    ("вычесть", "5"),
]
# The events a screen reader speaks from; Qt sends only those a client asked for.
EVENTS = ["object:announcement", "object:property-change:accessible-name",
          "object:property-change:accessible-description", "object:text-changed:insert",
          "object:state-changed:focused"]


class Listener:
    """What a screen reader would say, as (kind, text), in order."""

    def __init__(self):
        self.focus = None
        self.said = []
        self.listener = Atspi.EventListener.new(self.on_event)
        for kind in EVENTS:
            self.listener.register(kind)

    def on_event(self, event):
        source, data = event.source, event.any_data
        if event.type.startswith("object:state-changed:focused"):
            if event.detail1:
                self.focus = source
                self.said.append(("focus", source.get_name()))
        elif event.type.startswith("object:announcement"):
            if isinstance(data, str):
                self.said.append(("announcement", data))
        elif source is not None and source == self.focus and isinstance(data, str) and data:
            self.said.append((event.type, data))


def click(app, name):
    box = control_extents(app, WINDOW_TITLE, name)
    subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1"], check=True, timeout=10)


def main():
    window_id = sys.argv[1]
    Atspi.init()
    heard = Listener()
    app = find_application(APPLICATION, 15)
    window = find_window(app, WINDOW_TITLE, 10)
    result = the_control(window, Atspi.Role.TEXT, "результат")

    for field, operand in (("число A", OPERAND_A), ("число B", OPERAND_B)):
        node = the_control(window, Atspi.Role.TEXT, field)
        click(app, field)
        pump(5, lambda: node.get_state_set().contains(Atspi.StateType.FOCUSED))
        subprocess.run(["xdotool", "type", "--window", window_id, "--delay", "30", operand], check=True,
                       timeout=10)
        pump(5, lambda: text_of(node) == operand)
        check(f"field {field!r}", text_of(node), operand)

    for press, (name, expected) in enumerate(PRESSES, 1):
        button = the_control(window, Atspi.Role.PUSH_BUTTON, name)
        pump(0.3)
        del heard.said[:]
        click(app, name)
        pump(5, lambda: text_of(result) == expected and any(text == expected for _, text in heard.said))
        # Whatever else comes of the press arrives meanwhile.
        pump(1)
        what = f"press {press}, {name!r}"
        failed_before = len(failures)
        check(f"{what}: result field", text_of(result), expected)
        check(f"{what}: said besides the focus", [text for kind, text in heard.said if kind != "focus"],
              [expected])
        check(f"{what}: focus moved only to the button",
              {text for kind, text in heard.said if kind == "focus"} <= {name}, True)
        check(f"{what}: focus on the button after", button.get_state_set().contains(Atspi.StateType.FOCUSED),
              True)
        if len(failures) > failed_before:
            print(f"heard: {heard.said}")

    # Last: the cross picture, pressed through its action, ends the program.
    return close_unless_failed(the_control(window, Atspi.Role.PUSH_BUTTON, "Закрыть"))


if __name__ == "__main__":
    sys.exit(main())
