# SPDX-License-Identifier: GPL-3.0-or-later
# What several scripts need, sourced by them.

# as_root COMMAND...: COMMAND as root, through sudo when not root.
as_root() {
  if [ "$(id -u)" -eq 0 ]; then
    "$@"
  elif command -v sudo >/dev/null; then
    sudo "$@"
  else
    echo "$(basename "$0"): run as root or install sudo (for: $*)" >&2
    exit 1
  fi
}

# again_as_root VARIABLES ARGS...: the calling script again, as root through
# sudo with the comma-separated VARIABLES kept, unless it is root already.
again_as_root() {
  [ "$(id -u)" -eq 0 ] && return 0
  local kept=$1
  shift
  exec sudo --preserve-env="$kept" "$0" "$@"
}

# Whether this machine runs Debian 13.
on_debian13() {
  grep -q '^13\.' /etc/debian_version 2>/dev/null
}

# The machine's Debian mirror, or Debian's own.
debian_mirror() {
  local files=() f
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; do
    [ -f "$f" ] && files+=("$f")
  done
  awk '!found && ($1 == "URIs:" || $1 == "deb") && $2 ~ /^http/ && $2 !~ /security/ { found = $2 }
       END { print found ? found : "http://deb.debian.org/debian" }' "${files[@]}" /dev/null
}

# Its security updates, beside it as Debian lays its mirrors out.
debian_security_mirror() {
  local m
  m=$(debian_mirror)
  m=${m%/}
  echo "${m%/debian}/debian-security"
}
