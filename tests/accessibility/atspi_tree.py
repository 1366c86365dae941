# SPDX-License-Identifier: GPL-3.0-or-later
"""The calculator's accessibility tree as an AT-SPI client sees it: waiting
on the bus, walking the tree, finding the application, its windows and its
controls (and the role each kind of control has), reading their texts,
pressing them through their actions, and reporting checks.

Shared by the AT-SPI tests' clients (atspi_client.py, atspi_busy_client.py,
atspi_extents.py), the smoke tests' control locator (atspi_locate.py) and
the Wayland tests' client (wayland_client.py). Every wait has a deadline.
"""

import os
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402,F401  (Atspi for the importers)

APPLICATION = "peskolin"
# The role a screen reader must meet for each kind of control in the
# product's table: a picture is pressed like a button.
ROLE_OF_KIND = {
    "label": Atspi.Role.LABEL,
    "picture": Atspi.Role.PUSH_BUTTON,
    "edit": Atspi.Role.TEXT,
    "button": Atspi.Role.PUSH_BUTTON,
    "check box": Atspi.Role.CHECK_BOX,
}


def product_table(what):
    """The lines the product's own tables give for `what` (caption, title or
    controls; tests/smoke/product_table.cpp), each split at its tabs: the
    window's texts and controls are read from the product, never copied."""
    output = subprocess.run([os.environ["PRODUCT_TABLE"], what], check=True, capture_output=True,
                            text=True, encoding="utf-8", timeout=10).stdout
    return [line.split("\t") for line in output.splitlines()]


def product_text(what):
    """One text of the product's texts table: its caption or its title."""
    return product_table(what)[0][0]


def fatal(message):
    print(f"FAIL: {message}", flush=True)
    sys.exit(1)


def pump(seconds, until=lambda: False):
    """Runs the event loop until `until` holds or the time is up."""
    context = GLib.MainContext.default()
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if until():
            return True
        if not context.iteration(False):
            time.sleep(0.02)
    return until()


def children(node):
    return [node.get_child_at_index(i) for i in range(node.get_child_count())]


def descendants(node):
    for child in children(node):
        yield child
        yield from descendants(child)


def find_application(name, seconds):
    desktop = Atspi.get_desktop(0)
    found = []

    def look():
        found[:] = [app for app in children(desktop) if app is not None and app.get_name() == name]
        return bool(found)

    if not pump(seconds, look):
        fatal(f"no application {name!r} in the desktop tree "
              f"(there: {[app.get_name() for app in children(desktop) if app is not None]})")
    return found[0]


def windows_named(app, title):
    return [w for w in children(app) if w is not None and w.get_name() == title]


def find_window(app, title, seconds):
    """The application's window named `title`, once it is in the tree."""
    pump(seconds, lambda: bool(windows_named(app, title)))
    windows = windows_named(app, title)
    if not windows:
        fatal(f"no window named {title!r} (the application's children: "
              f"{[(w.get_role_name(), w.get_name()) for w in children(app) if w is not None]})")
    return windows[0]


def showing(node):
    return node.get_state_set().contains(Atspi.StateType.SHOWING)


def text_of(node):
    """The whole text of a text control, as it is now."""
    # Through the Text interface by name: newer bindings give Accessible a
    # get_text() of its own (the interface getter), which hides Text's.
    return Atspi.Text.get_text(node, 0, Atspi.Text.get_character_count(node))


def named(node, roles, name):
    """The descendants of node with one of `roles` and the accessible name `name`."""
    return [n for n in descendants(node) if n.get_role() in roles and n.get_name() == name]


def the_control(node, role, name):
    """The one descendant of node with `role` and the accessible name `name`;
    the test fails when there is none or more than one."""
    found = named(node, {role}, name)
    if len(found) != 1:
        fatal(f"{len(found)} controls of role {Atspi.role_get_name(role)} named {name!r} "
              f"in {node.get_name()!r}, one expected")
    return found[0]


def action(node, wanted):
    """Performs the action named `wanted` (case-insensitive) on node."""
    names = [node.get_action_name(i) for i in range(node.get_n_actions())]
    for i, name in enumerate(names):
        if name.lower() == wanted:
            if not node.do_action(i):
                fatal(f"{node.get_name()!r}: the action {name!r} failed")
            return
    fatal(f"{node.get_name()!r} has no action {wanted!r} (has {names})")


# What the clients' checks found wrong, in order; a client exits 1 if any.
failures = []


def check(what, actual, expected):
    if actual == expected:
        print(f"ok: {what} = {expected!r}")
    else:
        failures.append(what)
        print(f"FAIL: {what}: got {actual!r}, expected {expected!r}")


def close_unless_failed(close_picture):
    """A client's end: 1 if a check failed (the program is left running for
    the test to see), otherwise 0 once the cross picture has been pressed
    through its action, which ends the program."""
    if failures:
        print(f"{len(failures)} check(s) failed")
        return 1
    action(close_picture, "press")
    return 0
