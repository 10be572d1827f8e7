#!/bin/sh
# Builds the host's script-message entry as a libFuzzer target (clang, AddressSanitizer, UBSan) in
# the fuzz build folder the service's fuzzers use and runs it for a bounded time, seeded with one
# well-formed call of every host command and window operation the page-host contract declares.
# Inputs kept in tests/host/fuzz/regressions/ run first, once each, as regression tests.
#   tests/host/fuzz/run.sh [seconds] [build folder]
set -eu
seconds=${1:-30}
root=$(cd "$(dirname "$0")/../../.." && pwd)
build=${2:-$root/build-fuzz}
if ! command -v clang++ >/dev/null 2>&1; then
  echo "clang++ is not installed: the host is not fuzzed" >&2
  exit 77
fi
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DKOVA_FUZZ=ON >/dev/null
cmake --build "$build" -j2 --target page_call_fuzz

corpus=$build/fuzz-corpus/page_call_fuzz
mkdir -p "$corpus" "$build/fuzz-found"
node -e '
  const fs = require("fs");
  const [contractFile, out] = process.argv.slice(1);
  const contract = JSON.parse(fs.readFileSync(contractFile, "utf8"));
  const calls = contract.commands.map((command) => [command.name, command.example]);
  for (const op of ["show", "hide", "set_focus", "minimize", "maximize", "unmaximize", "start_dragging", "close",
                    "is_maximized", "is_visible"]) calls.push(["plugin:window|" + op, {}]);
  calls.push(["plugin:event|listen", { event: "deep-link" }], ["plugin:event|emit", { event: "x", payload: { a: [1] } }]);
  calls.forEach(([cmd, args], i) => fs.writeFileSync(`${out}/seed-${i}`, JSON.stringify({ id: i + 1, cmd, args })));
' "$root/tests/vectors/host_contract.json" "$corpus"

cd "$build/fuzz-found"
regressions=$root/tests/host/fuzz/regressions
if [ -d "$regressions" ] && [ -n "$(ls -A "$regressions")" ]; then
  "$build/tests/host/page_call_fuzz" "$regressions"/*
fi
"$build/tests/host/page_call_fuzz" -max_total_time="$seconds" -max_len=8192 -timeout=5 -rss_limit_mb=2048 \
  -print_final_stats=1 "$corpus"
