#!/usr/bin/env bash
# Sets everything up and runs every test: host and service unit and
# integration tests (CTest), the interface's type check and unit tests
# (svelte-check, Vitest) and the end-to-end tests (Chromium and the real
# desktop program under Xvfb, against the local service).
set -euo pipefail
cd "$(dirname "$0")/.."
# the local GIF search's key: the build's interface and the local service share it
export KOVA_GIF_API_KEY="${KOVA_GIF_API_KEY:-local-gif-search}"
scripts/setup.sh build

export NO_AT_BRIDGE=1
ctest --test-dir build --output-on-failure -j2
# quitting with host commands in flight, once more under AddressSanitizer
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DKOVA_SANITIZE=ON >/dev/null
cmake --build build-asan -j2 --target shutdown_tests
build-asan/tests/host/shutdown_tests
# the service's MessagePack decoder and route entry under libFuzzer, a minute each
tests/server/fuzz/run.sh 60
# the host's script-message entry under libFuzzer, a minute
tests/host/fuzz/run.sh 60
npx svelte-check --tsconfig ./tsconfig.json --fail-on-warnings
npx vitest run
# the Release build packagers make, and its Debian package, which an end-to-end test installs
scripts/package.sh build-release
export KOVA_PACKAGE="$PWD/build-release/kova-desktop_$(sed -nE 's/^project\(kova_desktop VERSION ([0-9.]+).*/\1/p' CMakeLists.txt)_amd64.deb"
KOVA_BUILD="$PWD/build" xvfb-run -a -s "-screen 0 1920x1080x24" node --test --test-concurrency=1 tests/e2e/
