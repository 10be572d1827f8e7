#!/bin/sh
# Builds the decoder's fuzz target with clang (libFuzzer, AddressSanitizer, UBSan) and runs it
# for a bounded time from a seed corpus of the shared test vectors.
#   tests/server/fuzz/run.sh [seconds] [work-folder]
set -eu
seconds=${1:-20}
root=$(cd "$(dirname "$0")/../../.." && pwd)
work=${2:-$root/build/fuzz}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: the decoder is not fuzzed" >&2
  exit 77
fi
mkdir -p "$work/corpus" "$work/found"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root/server" "$root/server/codec/decode.cpp" "$root/server/codec/encode.cpp" \
  "$root/tests/server/fuzz/decode_fuzz.cpp" -o "$work/decode_fuzz"
# One seed file per vector and failure, named by its position.
node -e '
  const fs = require("fs");
  const file = JSON.parse(fs.readFileSync(process.argv[1], "utf8"));
  [...file.vectors, ...file.failures].forEach((v, i) => {
    if (/^[0-9a-f]*$/.test(v.hex)) fs.writeFileSync(`${process.argv[2]}/seed-${i}`, Buffer.from(v.hex, "hex"));
  });
' "$root/tests/vectors/msgpack.json" "$work/corpus"
cd "$work/found"
"$work/decode_fuzz" -max_total_time="$seconds" -max_len=4096 -timeout=5 -rss_limit_mb=1024 "$work/corpus"
