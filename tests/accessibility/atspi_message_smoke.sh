#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Nothing behind an open message window changes through the real
# accessibility bus (atspi_message_client.py): the about message, an
# information message and the error box in turn; then the cross picture ends
# the program.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

start_x
start_peskolin

timeout 120 "$ATSPI_PYTHON" "$here/atspi_message_client.py" "$main_title" "$message_title" "$app_pid" ||
  fail "the AT-SPI client found faults (see above)"

wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
