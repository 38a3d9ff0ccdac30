# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the tests under Wine; sourced by them, and so again in each
# one's run on its virtual X server (on_display).
# shellcheck source=tests/session/window.sh
source "$(dirname "${BASH_SOURCE[0]}")/../session/window.sh"

# on_display FUNCTION [ARGUMENT...]: the one way the tests here reach a
# display: runs the test's FUNCTION ARGUMENT... on a virtual X server of its
# own, 1280x1024 unless XVFB_SCREEN says otherwise. The test runs again
# there, where on_display_part calls the function.
on_display() {
  XVFB_SCREEN=${XVFB_SCREEN:-1280x1024x24} "$(dirname "${BASH_SOURCE[0]}")/../session/with-xvfb" \
    "$0" --on-display "$@"
}

# on_display_part "$@": once a test has defined its functions; in the run
# on_display started, calls the function it was given, and ends the run.
on_display_part() {
  [ "${1:-}" = --on-display ] || return 0
  shift
  "$@"
  exit
}

# The 64-bit loader of Debian's wine64, into LOADER.
wine_find_loader() {
  LOADER=$(dpkg -L wine64 2>/dev/null | grep -E '/wine64$' | head -n1 || true)
  [ -x "$LOADER" ] || { echo "no 64-bit Wine loader (apt-get install wine64)" >&2; return 1; }
  export LOADER
}

# wine_use_prefix DIR: later Wine commands use a prefix in DIR, quietly and
# without offering to install Mono or Gecko.
wine_use_prefix() {
  export WINEPREFIX=$1 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
}

# wine_boot [DPI]: creates the prefix; with DPI, sets the desktop's density
# (LogPixels) as Windows' display settings do.
wine_boot() {
  "$LOADER" wineboot --init >/dev/null 2>&1 || true
  if [ -n "${1:-}" ]; then
    "$LOADER" reg add "HKCU\\Control Panel\\Desktop" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  fi
  wineserver -w
}

# wine_show EXE: starts EXE and waits until its window shows; sets app (the
# process) and wid (the X window).
wine_show() {
  show_window 120 "$LOADER" "$1"
}

# wine_stop: ends the program wine_show started and the prefix's server.
wine_stop() {
  kill "${app:-}" 2>/dev/null || true
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
}

# client_size WID: the window's inside, as WIDTHxHEIGHT.
client_size() {
  xwininfo -id "$1" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'
}

# layout_of NAME: the control's place in the client area, "x y width height"
# ("-" for a size that fits the text), from the layout the tests share.
layout_of() {
  python3 "$(dirname "${BASH_SOURCE[0]}")/../e2e/layout.py" "$1"
}

# layout_centre NAME: the middle of a control of fixed size, "x y".
layout_centre() {
  layout_of "$1" | awk '{ print $1 + int($3 / 2), $2 + int($4 / 2) }'
}
