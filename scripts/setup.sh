# Shared by run.sh and test.sh: installs the Debian packages the build needs
# when they are missing.
kavel_packages="cmake ninja-build g++ pkg-config libsdl2-dev libmspack-dev libgtest-dev libpng-dev"

kavel_install_missing() {
  local missing=""
  for p in $kavel_packages "$@"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  local sudo=""
  if [ "$(id -u)" != 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo="sudo"
    else
      echo "kavel: these Debian packages are missing:$missing" >&2
      echo "kavel: install them as root (apt-get install$missing) and run this again" >&2
      exit 1
    fi
  fi
  $sudo apt-get install -y $missing || { $sudo apt-get update && $sudo apt-get install -y $missing; } || {
    echo "kavel: could not install:$missing" >&2
    exit 1
  }
}
