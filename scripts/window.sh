# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts and tests that start the program on an X server.

# show_window SECONDS COMMAND...: starts COMMAND and waits until its window,
# "Kelmaro", shows; sets app (the process) and wid (the X window). Qt paints
# after the window maps, so it gives it a moment more.
show_window() {
  local seconds=$1
  shift
  "$@" >/dev/null 2>&1 &
  app=$!
  wid=$(timeout "$seconds" xdotool search --sync --onlyvisible --name "^Kelmaro$" | head -n1) || true
  [ -n "$wid" ] || { echo "no Kelmaro window within $seconds s from: $*" >&2; return 1; }
  sleep 2
}
