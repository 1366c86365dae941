#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole flows through the real binary with real X input: typing, clicks on
# the pad and the buttons (found by what a screen reader calls them), a paste with Shift+Insert, a refusal and an error
# box dismissed with Enter, a result copied to the clipboard; every result read
# over AT-SPI, waited for; the cross picture ends the program with exit code 0.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/smoke_lib.sh"

start_x
start_peskolin

# 7 / 2: typing right after start goes into field A.
until_true 10 "field A does not have the keyboard focus at start" ask_locator focused "$main_title" "число A"
type_text 7
click "число B"
type_text 2
click "разделить"
expect_field "7 / 2" "результат" "3,5"

# 0,1 + 0,2: A from the pad, B pasted with Shift+Insert.
click "сброс"
for b in "цифра 0" "запятая" "цифра 1"; do click "$b"; done
offer_clipboard "0,2"
click "число B"
key shift+Insert
expect_field "B pasted" "число B" "0,2"
withdraw_clipboard
click "сложить"
expect_field "0,1 + 0,2" "результат" "0,300000000000000044"
# Selected and copied with the keyboard, another program reads it whole.
click "результат"
key ctrl+a ctrl+c
expect_copied "the result copied" "0,300000000000000044"

# Typed commas and letters never reach a field: 1,5x + 1 is 15 + 1.
click "сброс"
click "число A"
type_text "1,5x"
click "число B"
type_text "1"
click "сложить"
expect_field "typed comma swallowed" "результат" "16"

# A refusal, in the information message.
click "сброс"
click "число A"
type_text 7
click "сложить"
read_and_dismiss_message
expect "refusal" "$message_text" "не задан операнд"

# An error box, dismissed with Enter; the calculator goes on.
click "инженерный режим"
click "сброс"
click "число A"
type_text "-4"
click "квадратный корень"
read_and_dismiss_message
expect "error box" "$message_text" "Invalid floating point operation."
click "сброс"
click "число A"
type_text 16
click "квадратный корень"
expect_field "after the error box" "результат" "4"

"$XHELPER" shot "$main_window" "$ARTIFACTS/engineering.png" || fail "no screenshot"

# The cross picture closes the window and ends the program.
click "Закрыть"
wait_exit
expect "exit code after the cross" "$exit_code" "0"
