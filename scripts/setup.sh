#!/usr/bin/env bash
# Installs what the build needs (Debian packages, npm packages) and builds everything.
# Usage: scripts/setup.sh [build-dir]   (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}

mapfile -t packages < <(grep -Ev '^\s*(#|$)' scripts/apt-packages.txt)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing Debian packages: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

command -v npm >/dev/null || { echo "Node.js with npm is required (20 or newer)" >&2; exit 1; }
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund
fi

# a GIF search key in the environment reaches the interface (the local service answers to the same one)
gif_key=()
[ -z "${KOVA_GIF_API_KEY:-}" ] || gif_key=(-DKOVA_GIF_API_KEY="$KOVA_GIF_API_KEY")
cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKOVA_WERROR=ON "${gif_key[@]}"
cmake --build "$build_dir" -j2
