#!/usr/bin/env bash
# Installs what is missing, builds, starts the sample service on 127.0.0.1 and
# opens the app against it. Extra arguments go to the app (e.g. --screen 414x736).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Only what runs here; the tests build with the test command.
cmake --build build -j "$(nproc)" --target quorvel quorvel-sample-service

port=$(grep -E '^QUORVEL_SAMPLE_PORT:' build/CMakeCache.txt | cut -d= -f2)
./build/tools/quorvel-sample-service --port "$port" &
service=$!
trap 'kill $service 2>/dev/null || true' EXIT
sleep 0.5

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  export QT_QPA_PLATFORM="vnc:size=414x736:port=5900"
  echo "No display found: the app runs on Qt's VNC platform."
  echo "Connect a VNC viewer to 127.0.0.1:5900 (e.g. 'vncviewer 127.0.0.1:5900')."
  echo "Qt's VNC server has no password and listens on every interface: use it on a trusted machine or network."
fi
QUORVEL_SAMPLE=1 ./build/src/quorvel "$@"
