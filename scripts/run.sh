#!/usr/bin/env bash
# Installs what is missing, builds the editor and starts it in its home
# folder (the build folder, where its pictures and the demo level are).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kavel_install_missing
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cd build
# The sound card's setting, as a PC's start-up files would give it; an
# empty BLASTER= on the command line starts the editor without sound.
if [ -z "${BLASTER+set}" ]; then
  export BLASTER="A220 I5 D1"
elif [ -z "$BLASTER" ]; then
  unset BLASTER
fi
exec ./kavel
