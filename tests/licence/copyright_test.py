#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""debian/copyright tells the truth: every file whose header names a licence
falls under a Files stanza of that licence (the last stanza whose pattern
matches, as DEP-5 reads them). The header's licence comes from two readers:
Debian's licensecheck, which also knows licence texts written out in prose,
and the file's own SPDX-License-Identifier line, read exactly, since
licensecheck 3.3 reads GPL-3.0-or-later as GPL-3 and would let a GPL-3-only
file pass a GPL-3+ stanza. A file with no licence header (images, fuzz
inputs, JSON; tests/licence/exempt.txt) has nothing to disagree with.

    copyright_test.py <source dir> [<copyright file>]
"""
import fnmatch
import re
import subprocess
import sys
from pathlib import Path

# DEP-5's name of each licence, by its SPDX identifier...
SPDX_TO_DEP5 = {"GPL-3.0-or-later": "GPL-3+", "CC0-1.0": "CC0-1.0"}
# ...and the names licensecheck (--shortname-scheme=debian,spdx) gives for a
# header of each: an SPDX line GPL-3.0-or-later comes out as GPL-3.
LICENSECHECK_NAMES = {"GPL-3+": {"GPL-3+", "GPL-3"}, "CC0-1.0": {"CC0-1.0"}}
# A header is the file's first lines; a licence a file only mentions further
# down (the manual's "licence" section, the metadata's project licence) is
# not its own.
HEADER_LINES = 10
# State the licences, rather than carry one.
NOT_HEADERS = {"LICENSE", "debian/copyright"}


def source_files(src):
    """git's tracked files, or every file outside build/ and .git/."""
    inside = subprocess.run(["git", "-C", src, "rev-parse", "--is-inside-work-tree"],
                            capture_output=True, text=True)
    if inside.returncode == 0:
        listed = subprocess.run(["git", "-C", src, "ls-files", "-z"], check=True,
                                capture_output=True, text=True).stdout.split("\0")
        return sorted(f for f in listed if f and (Path(src) / f).is_file())
    root = Path(src)
    return sorted(str(p.relative_to(root)) for p in root.rglob("*")
                  if p.is_file() and p.relative_to(root).parts[0] not in ("build", ".git"))


def files_stanzas(copyright_text):
    """(patterns, licence) of each Files paragraph, in order."""
    stanzas = []
    for paragraph in re.split(r"\n\s*\n", copyright_text):
        fields, key = {}, None
        for line in paragraph.splitlines():
            if line[:1] in (" ", "\t") and key:
                fields[key] += " " + line.strip()
            elif ":" in line:
                key, value = line.split(":", 1)
                key = key.strip().lower()
                fields[key] = value.strip()
        if "files" in fields:
            licence = fields.get("license", "").split(" ")[0]
            stanzas.append((fields["files"].split(), licence))
    return stanzas


def stanza_licence(stanzas, path):
    """The licence of the last stanza matching path; in DEP-5, * and ? match
    any characters, "/" too, which is what fnmatchcase does."""
    licence = None
    for patterns, stanza in stanzas:
        if any(fnmatch.fnmatchcase(path, p) for p in patterns):
            licence = stanza
    return licence


def spdx_identifier(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            head = [next(f, "") for _ in range(HEADER_LINES)]
    except OSError:
        return None
    for line in head:
        m = re.search(r"SPDX-License-Identifier:\s*([A-Za-z0-9.+-]+)", line)
        if m:
            return m.group(1)
    return None


def main():
    src = sys.argv[1]
    copyright_file = sys.argv[2] if len(sys.argv) > 2 else f"{src}/debian/copyright"
    stanzas = files_stanzas(Path(copyright_file).read_text(encoding="utf-8"))
    files = [f for f in source_files(src) if f not in NOT_HEADERS]
    try:
        found = subprocess.run(
            ["licensecheck", "--machine", "--check=.", "--shortname-scheme=debian,spdx",
             f"--lines={HEADER_LINES}", "--tail=0", "--", *files],
            cwd=src, check=True, capture_output=True, text=True).stdout
    except FileNotFoundError:
        print("FAIL: no licensecheck; tools/install-deps.sh test installs it", file=sys.stderr)
        return 1
    licensecheck = dict(line.split("\t", 1) for line in found.splitlines() if "\t" in line)

    wrong, checked = [], 0
    for path in files:
        stanza = stanza_licence(stanzas, path)
        by_licensecheck = licensecheck.get(path, "UNKNOWN")
        spdx = spdx_identifier(Path(src) / path)
        if by_licensecheck == "UNKNOWN" and spdx is None:
            continue
        checked += 1
        if stanza is None:
            wrong.append(f"{path}: no Files stanza matches it")
            continue
        if spdx is not None and SPDX_TO_DEP5.get(spdx) != stanza:
            wrong.append(f"{path}: its header says {spdx}, its stanza License: {stanza}"
                         + ("" if spdx in SPDX_TO_DEP5 else
                            f" (and {spdx} has no DEP-5 name in {sys.argv[0]})"))
        elif (by_licensecheck != "UNKNOWN"
              and by_licensecheck not in LICENSECHECK_NAMES.get(stanza, {stanza})):
            wrong.append(f"{path}: licensecheck reads {by_licensecheck} in its header,"
                         f" its stanza says License: {stanza}")
    if wrong:
        print(f"FAIL: {len(wrong)} of {checked} files disagree with {copyright_file}:",
              file=sys.stderr)
        for line in wrong:
            print(f"  {line}", file=sys.stderr)
        return 1
    licences = sorted({s for _, s in stanzas})
    print(f"{checked} files' licence headers agree with their stanzas"
          f" ({', '.join(licences)}); {len(files) - checked} files have no header")
    return 0


if __name__ == "__main__":
    sys.exit(main())
