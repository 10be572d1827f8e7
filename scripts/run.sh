#!/usr/bin/env bash
# Sets everything up, starts the local platform service with demo data and
# runs the desktop program against it. The service stops with the program.
set -euo pipefail
cd "$(dirname "$0")/.."
# the local GIF search's key: the build's interface and the local service share it
export KOVA_GIF_API_KEY="${KOVA_GIF_API_KEY:-local-gif-search}"
scripts/setup.sh build

if [ -z "${DISPLAY:-}" ]; then
  echo "No display is available (DISPLAY is not set), so the window has nowhere to appear."
  if [ -t 0 ]; then
    read -r -p "Run KOVA under a virtual display (Xvfb) instead? [y/N] " answer
    if [[ "$answer" =~ ^[Yy] ]]; then
      exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
    fi
  else
    echo "To run it anyway without a screen: xvfb-run -a $0"
  fi
  exit 1
fi

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
service_data="$data_home/kova-local-service"
seed=()
[ -f "$service_data/kova.db" ] || seed=(--seed demo)
build/server/kova-server --data "$service_data" --ui build/ui-dist "${seed[@]}" &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
for _ in $(seq 50); do
  [ -f "$service_data/ca.pem" ] && (exec 3<>/dev/tcp/127.0.0.1/8443) 2>/dev/null && break
  sleep 0.2
done

# Let the desktop open kova:// links with this build.
applications="$data_home/applications"
mkdir -p "$applications"
sed "s#^Exec=.*#Exec=$PWD/build/src/kova-desktop %u#" build/generated/kova-desktop.desktop \
  > "$applications/kova-desktop.desktop"
command -v xdg-mime >/dev/null && xdg-mime default kova-desktop.desktop x-scheme-handler/kova || true

build/src/kova-desktop "$@"
