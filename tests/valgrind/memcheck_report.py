#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads memcheck's XML report: fails on any memory error, and on a definitely
lost block when a frame of its allocation stack lies in the calculator's own
binary. Prints each offending record with its stack, and what each
suppression hid, so that a suppression that starts to hide more shows."""
import os
import sys
import xml.etree.ElementTree as ET

xml_path, app = sys.argv[1], os.path.realpath(sys.argv[2])
root = ET.parse(xml_path).getroot()
ours, theirs, bad = 0, 0, []

for error in root.iter("error"):
    kind = error.findtext("kind", "")
    frames = error.find("stack")
    stack = []
    in_app = False
    for frame in frames.iter("frame") if frames is not None else []:
        obj = os.path.realpath(frame.findtext("obj", "")) if frame.findtext("obj") else ""
        fn = frame.findtext("fn", "?")
        where = frame.findtext("file")
        line = frame.findtext("line")
        stack.append(f"    {fn} ({where}:{line})" if where else f"    {fn} ({obj})")
        in_app = in_app or obj == app
    text = error.findtext("what") or error.findtext("xwhat/text") or kind
    if kind.startswith("Leak_"):
        if kind == "Leak_DefinitelyLost" and in_app:
            ours += 1
            bad.append((text, stack))
        elif kind == "Leak_DefinitelyLost":
            theirs += 1
    else:
        bad.append((text, stack))

for text, stack in bad:
    print(text)
    print("\n".join(stack[:25]))
for pair in root.findall("suppcounts/pair"):
    print(f"suppressed by {pair.findtext('name')}: {pair.findtext('count')}")
print(f"memcheck: {len(bad)} problem(s) of ours; {theirs} definite leak record(s) "
      f"inside the toolkit and system libraries")
sys.exit(1 if bad else 0)
