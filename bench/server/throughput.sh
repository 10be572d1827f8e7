#!/usr/bin/env bash
# Small-route throughput of the local service: wrk with 64 connections on
# loopback against getUser, for a bounded time. Prints requests/s and p99 last.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
server="${KOVA_SERVER:-$here/../../build/server/kova-server}"
port="${PORT:-18210}"
seconds="${SECONDS_TO_RUN:-10}"
data="$(mktemp -d)"
"$server" --data "$data" --port "$port" --seed demo > "$data/server.log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; rm -rf "$data"' EXIT
for _ in $(seq 50); do grep -q listening "$data/server.log" && break; sleep 0.1; done
wrk --threads 2 --connections 64 --duration "${seconds}s" --timeout 2s \
  --script "$here/get_user.lua" "https://127.0.0.1:$port/get-user" | tail -3
