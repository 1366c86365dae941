#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A screen reader's requests during the worst-case a^b, over the real
# accessibility bus (atspi_busy_client.py): refused, the a^b's result alone
# shown, then the cross picture ends the program.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../smoke/smoke_lib.sh"

start_x
start_peskolin

enter_worst_power

timeout 120 "$ATSPI_PYTHON" "$here/atspi_busy_client.py" "$main_title" "$worst_power_result" ||
  fail "the AT-SPI client found faults (see above)"

wait_exit
expect "exit code after pressing 'Закрыть' over AT-SPI" "$exit_code" "0"
