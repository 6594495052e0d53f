#!/usr/bin/env bash
# Installs what is missing, checks that includes run down the layers, builds
# and runs every test: a plain build, the same with clang (so that code only
# one compiler accepts does not land), the tests under AddressSanitizer with
# UndefinedBehaviorSanitizer, and the window host's tests under
# ThreadSanitizer (the only place where a second thread exists: SDL's audio
# callback beside the program's thread). Build warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/setup.sh
kavel_install_missing clang
jobs=${KAVEL_JOBS:-$(nproc 2>/dev/null || echo 2)}

scripts/check_layers.sh

run_suite() {
  local dir=$1; shift
  echo "== $dir"
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

# Line tables rather than full debugging information: enough for a failure's
# backtrace, and a third less to build.
run_suite build -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" -DKAVEL_WERROR=ON
# The clang build only has to compile and pass: no debugging information,
# and the benchmarks are left to the first build.
CXX=clang++ run_suite build-clang -DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -DNDEBUG" \
  -DKAVEL_BENCH=OFF -DKAVEL_WERROR=ON
# -O1, as the sanitizers' makers advise: a fifth less to build and half
# the time to run, and line tables are enough for their reports. The fuzz
# targets build here too, each replaying its seed corpus once.
run_suite build-asan -DCMAKE_BUILD_TYPE=Debug "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -g1" -DKAVEL_SANITIZE=address,undefined \
  -DKAVEL_WINDOW=OFF -DKAVEL_BENCH=OFF -DKAVEL_WERROR=ON -DKAVEL_FUZZ_REPLAY=ON

echo "== build-tsan"
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKAVEL_SANITIZE=thread -DKAVEL_BENCH=OFF -DKAVEL_WERROR=ON \
  >/dev/null
cmake --build build-tsan -j "$jobs" --target kavel_window_tests
ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R '^Window'
echo "All tests passed."
