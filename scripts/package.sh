#!/usr/bin/env bash
# Builds the program as packagers do (Release, the compiler's warnings as warnings) and makes
# the Debian package: build-release/kova-desktop_<version>_amd64.deb.
# Usage: scripts/package.sh [build-dir]   (default: build-release; run scripts/setup.sh first)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build-release}

cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr
cmake --build "$build_dir" -j2 --target kova-desktop
(cd "$build_dir" && cpack -G DEB)
