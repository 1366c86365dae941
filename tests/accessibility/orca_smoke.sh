#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What Orca, the screen reader, says when operation buttons are clicked: the
# real binary in a private X server with its own session and accessibility
# buses, as on a GNOME desktop (Qt's GTK 3 theme, accessibility switched on
# at the bus), Orca on that bus with its speech written to its debug output
# instead of a speech synthesiser, operands typed and buttons clicked with
# real X events. After each click Orca must say the button (the focus moving
# there, when it does) and the new result, once, and nothing else.
#
# Environment: PESKOLIN, XHELPER, PRODUCT_TABLE, ARTIFACTS and ATSPI_PYTHON, as for the
# smoke tests, whose library sets up the display and the buses, and ORCA.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"
: "${ORCA:?the orca program}"

start_x
export XDG_CURRENT_DESKTOP=GNOME
enable_accessibility_on_bus
start_peskolin

# Orca with no speech synthesiser: SPEECHD_CMD names a command that refuses
# to start Speech Dispatcher, and the address one nobody listens on, so
# Orca speaks into its debug output only. That goes to a terminal (script
# gives it one, and copies all to the log at once): Orca writes a debug file
# in blocks, a terminal line by line. Its settings and whatever else it
# keeps stay in the scratch directory; the log is kept with the artifacts.
orca_log="$ARTIFACTS/orca.debug"
rm -f "$orca_log"
mkdir -p "$scratch/home"
HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/config" XDG_DATA_HOME="$scratch/home/data" \
  XDG_CACHE_HOME="$scratch/home/cache" GSETTINGS_BACKEND=memory SPEECHD_CMD=/bin/false \
  SPEECHD_ADDRESS="unix_socket:$scratch/no-speech-dispatcher" \
  script --quiet --flush --command \
  "$(printf '%q ' "$ORCA" --replace --user-prefs="$scratch/orca-settings" --debug-file=/dev/tty)" \
  "$orca_log" </dev/null >/dev/null 2>&1 &
started+=($!)

# What Orca has said so far, one utterance a line; said_since N: after the
# first N; said_since_contains N TEXT: whether TEXT is one of those;
# mentioned TEXT: whether any utterance so far has TEXT in it.
said() {
  # Each line: SPEECH OUTPUT: 'TEXT' and the voice it is said in.
  tr -d '\r' <"$orca_log" 2>/dev/null | sed -En "s/^.*SPEECH OUTPUT: '(.*)'( .*|\{.*\})?$/\1/p"
}
said_since() { said | tail -n +$(($1 + 1)); }
said_since_contains() { said_since "$1" | grep -qxF -- "$2"; }
mentioned() { said | grep -qF -- "$1"; }

# Orca is ready once it has presented the active window.
until_true 30 "Orca did not present the window" mentioned "$main_title"
echo "ok: Orca presents the window"

# Each operand typed, and Orca's echo of it heard, so that the echo is not
# taken for something a click made it say.
said_since_mentions() { said_since "$1" | grep -qF -- "$2"; }
for entry in "число A|7" "число B|2"; do
  field=${entry%|*} text=${entry#*|}
  click "$field"
  before=$(said | wc -l)
  type_text "$text"
  expect_field "$field typed" "$field" "$text"
  until_true 10 "Orca did not echo the '$text' typed into '$field'" said_since_mentions "$before" "$text"
done

# Each press: the button, the result it shows. The same result again is said
# again.
presses=("сложить|9" "сложить|9" "разделить|3,5")
for press in "${presses[@]}"; do
  button=${press%|*} result=${press#*|}
  before=$(said | wc -l)
  click "$button"
  until_true 10 "Orca did not say '$result' after '$button'" said_since_contains "$before" "$result"
  # Whatever else comes of the click arrives meanwhile.
  sleep 1
  # The utterances since the click, the button's own (its name, the focus
  # having moved to it) left out.
  heard=$(said_since "$before" | grep -vF -- "$button" | paste -sd'|' || true)
  expect "Orca's speech after '$button', besides the button" "$heard" "$result"
done
