#!/bin/sh
# Builds the service's fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in a build
# folder of their own and runs each for a bounded time: the profile decoder seeded from the shared
# test vectors, the route entry seeded with an empty request for every route. Inputs kept in
# tests/server/fuzz/regressions/<target>/ run first, once each, as regression tests.
#   tests/server/fuzz/run.sh [seconds per target] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$root/build-fuzz}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: the service is not fuzzed" >&2
  exit 77
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKOVA_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target decode_fuzz route_fuzz

corpus=$build/fuzz-corpus
mkdir -p "$corpus/decode_fuzz" "$corpus/route_fuzz" "$build/fuzz-found"
node -e '
  const fs = require("fs");
  const [vectorsFile, out] = process.argv.slice(1);
  const file = JSON.parse(fs.readFileSync(vectorsFile, "utf8"));
  // The decoder: one seed per vector and failure, named by its position.
  [...file.vectors, ...file.failures].forEach((v, i) => {
    if (/^[0-9a-f]*$/.test(v.hex)) fs.writeFileSync(`${out}/decode_fuzz/seed-${i}`, Buffer.from(v.hex, "hex"));
  });
  // The route entry: route number, signed in, an empty record.
  for (let route = 0; route < 256; route++) {
    fs.writeFileSync(`${out}/route_fuzz/seed-${route}`, Buffer.from([route, 1, 0x80]));
  }
' "$root/tests/vectors/msgpack.json" "$corpus"

cd "$build/fuzz-found"
for target in decode_fuzz route_fuzz; do
  regressions=$root/tests/server/fuzz/regressions/$target
  if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
    "$build/tests/server/$target" "$regressions"/*
  fi
  "$build/tests/server/$target" -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus/$target"
done
