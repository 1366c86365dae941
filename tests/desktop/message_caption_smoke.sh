#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The information message's title whole in the title bar the window manager
# draws, in the window manager's own title font: under WINDOW_MANAGER
# (openbox or mutter) with the PT fonts alone for the whole session (the
# window tests' set-up FONTS/paratype.conf, whose bold sans-serif is wider
# than any other set-up's), mutter's buttons laid out with minimise and
# maximise too. The narrowest message, the refusal «не задан операнд», is
# held against the about message, whose line of credits makes it far wider
# than any title: the same title, shown whole, inks both title bars alike
# (glyphs, buttons, icon), and an ellipsis inks less than the letters it
# stands for.
source "$(dirname "$0")/../smoke/smoke_lib.sh"
: "${FONTS:?the folder of the window tests font set-ups}"
: "${WINDOW_MANAGER:?openbox or mutter}"

export FONTCONFIG_FILE=$FONTS/paratype.conf
# The session's own settings, not the user's: dconf writes under here.
export XDG_CONFIG_HOME=$scratch/config
start_x
if [ "$WINDOW_MANAGER" = mutter ]; then
  start_session_bus
  gsettings set org.gnome.desktop.wm.preferences button-layout "appmenu:minimize,maximize,close" ||
    fail "could not set mutter's button layout"
  start_mutter
else
  start_openbox
fi
start_peskolin
click_until_focused "число B"

# title_ink NAME SHOT: opens the message from the control NAME, prints the
# ink of its title bar (the frame saved as SHOT among the artifacts) and
# closes it.
title_ink() {
  click_until_window "$1" "$message_title"
  local message=$window ink
  until_true 10 "the message window did not become active" ask_locator active "$message_title"
  ink=$("$XHELPER" title-ink "$message" "$ARTIFACTS/$WINDOW_MANAGER-$2.png") ||
    fail "no title bar over the message"
  echo "$1: $ink, window $(prop "$message" geometry | cut -d' ' -f3-4)" >&2
  key Return
  until_true 10 "the message window did not close" window_gone "$message"
  until_true "$state_seconds" "the main window is not active again" ask_locator active "$main_title"
  printf '%s' "${ink%% *}" | sed 's/^ink=//'
}

refusal=$(title_ink "разделить" refusal)  # both fields empty: «не задан операнд»
about=$(title_ink "Справка" about)
[ "$about" -gt 0 ] || fail "no ink in the about message's title bar"
# Alike within a twentieth: the glyphs' edges fall on other pixels where
# the title is centred at another place.
[ $((20 * (about - refusal))) -le "$about" ] && [ $((20 * (refusal - about))) -le "$about" ] ||
  fail "the refusal's title bar inks $refusal pixels, the about message's $about: the title is cut short" \
    "(frames in $ARTIFACTS)"
echo "ok: the title inks the refusal's title bar as the about message's ($refusal and $about pixels)"
