#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# What a screen reader says of a new result: the real binary in a private X
# server with its own session and accessibility buses, operands typed and
# operation buttons clicked with real X events, and the events a screen
# reader speaks from read off the bus (atspi_speech.py).
#
# Environment: PESKOLIN, XHELPER, PRODUCT_TABLE, ARTIFACTS and ATSPI_PYTHON, as for the
# smoke tests, whose library sets up the display and the buses.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

start_x
start_peskolin

timeout 120 "$ATSPI_PYTHON" "$here/atspi_speech.py" "$main_window" ||
  fail "a new result is not said once with the focus kept (see above)"

# The client's last act was pressing the cross picture through its action.
wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
