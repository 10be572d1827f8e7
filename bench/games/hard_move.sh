#!/bin/sh
# Builds the hard-move benchmark from the engine's pure sources (no other dependency) and runs it.
set -e
here=$(cd "$(dirname "$0")" && pwd)
root="$here/../.."
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
g++ -std=c++20 -O2 -I"$root/server" "$here/hard_move.cpp" "$root"/server/games/orbix/*.cpp -o "$out/hard_move"
"$out/hard_move"
