#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculator as a screen reader sees it: the real binary in a private X
# server, on a private session bus with its own accessibility bus (Qt's
# AT-SPI bridge, at-spi2-core's bus launcher and registry), driven by a small
# AT-SPI client (atspi_client.py). Nothing of the caller's display or desktop
# session is used, so it runs headless and in parallel with the other tests.
#
# Environment: PESKOLIN, XHELPER, PRODUCT_TABLE, ARTIFACTS and ATSPI_PYTHON,
# as for the smoke tests, whose library sets up the display and the buses.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

start_x
start_peskolin

timeout 120 "$ATSPI_PYTHON" "$here/atspi_client.py" "$main_window" "$ARTIFACTS/controls.tsv" ||
  fail "the AT-SPI client found faults (see above)"

# The client's last act was pressing the cross picture through its action.
wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
