# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the scripts and tests that start the program on an X server.

# wait_until SECONDS WHAT COMMAND...: runs COMMAND until it succeeds; after
# SECONDS, says what it waited for and fails.
wait_until() {
  local seconds=$1 what=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$deadline" ] || { echo "timed out after $seconds s waiting for $what" >&2; return 1; }
    sleep 0.2
  done
}

# window_painted WID: the window shows more than one colour, so its content
# has been drawn (a mapped window is blank until the program paints it).
window_painted() {
  local colours
  colours=$(import -window "$1" png:- 2>/dev/null | convert - -format "%k" info: 2>/dev/null) || return 1
  [ "${colours:-0}" -gt 1 ]
}

# show_window SECONDS COMMAND...: starts COMMAND and waits until its window,
# "Kelmaro", shows and is painted; sets app (the process) and wid (the X
# window).
show_window() {
  local seconds=$1
  shift
  "$@" >/dev/null 2>&1 &
  # shellcheck disable=SC2034 # app and wid are the caller's
  app=$!
  wait_until "$seconds" "the Kelmaro window to show, from: $*" kelmaro_window_found \
    && wait_until "$seconds" "the Kelmaro window to be painted" window_painted "$wid"
}

# kelmaro_window_found: sets wid to the shown "Kelmaro" window, if there is
# one yet. A search fails, not only when none is found, but when a window
# it looks at is gone meanwhile (X's BadWindow; Wine makes and drops
# windows while it starts): each is a "not yet".
kelmaro_window_found() {
  wid=$(xdotool search --onlyvisible --name "^Kelmaro$" 2>/dev/null | head -n1) || true
  [ -n "$wid" ]
}
