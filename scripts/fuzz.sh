#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (60).
#   scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKAVEL_FUZZ=ON -DKAVEL_WINDOW=OFF -DKAVEL_SANITIZE=address,undefined >/dev/null
cmake --build build-fuzz --target kosinski_decode_fuzz kosinski_roundtrip_fuzz
for target in kosinski_decode_fuzz kosinski_roundtrip_fuzz; do
  mkdir -p "build-fuzz/corpus-$target"
  "build-fuzz/fuzz/$target" -max_total_time="$seconds" -max_len=70000 "build-fuzz/corpus-$target"
done
