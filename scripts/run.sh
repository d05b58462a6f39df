#!/bin/bash
# Installs what is missing, builds and starts TarvoTV.
#   scripts/run.sh [SERVER_URL]
# Without a server address a local demo server is started on 127.0.0.1 and the
# application is pointed at it. It builds only the application and the demo
# server, optimised, in a folder of its own (build-run/, or TARVO_RUN_BUILD_DIR),
# so neither the tests nor the benchmarks are compiled; scripts/test.sh builds
# everything in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_RUN_BUILD_DIR:-$root/build-run}
"$root/scripts/install-deps.sh"
TARVO_BUILD_DIR="$build_dir" TARVO_BUILD_TYPE="${TARVO_BUILD_TYPE:-Release}" TARVO_DEBUG_INFO="${TARVO_DEBUG_INFO:-none}" \
  TARVO_SANITIZE=OFF TARVO_BUILD_BENCH=OFF TARVO_TARGETS="tarvotv tarvotv-demo-server" "$root/scripts/build.sh"

# The application reads TARVO_SERVER_URL (or --server URL) at start: it
# probes that server and opens its user picker.
server=${1:-${TARVO_SERVER_URL:-}}
demo_pid=
if [ -n "$server" ]; then
  export TARVO_SERVER_URL="$server"
else
  port=${TARVO_DEMO_PORT:-8096}
  catalogue_port=$((port + 1))
  "$build_dir/tests/fakes/tarvotv-demo-server" --port "$port" --catalogue-port "$catalogue_port" &
  demo_pid=$!
  trap '[ -n "$demo_pid" ] && kill "$demo_pid" 2>/dev/null' EXIT
  server="http://127.0.0.1:$port"
  # Local discovery asks loopback only, where the demo server answers.
  export TARVO_DISCOVERY_BROADCAST=127.0.0.1
  # The book library's discover tab reads stand-ins of the public catalogues.
  export TARVO_BOOK_CATALOGUES_URL="http://127.0.0.1:$catalogue_port"
  # The request service's posters and backdrops come from the demo server itself.
  export TARVO_MOVIEDB_IMAGES_URL="http://127.0.0.1:$port/moviedb"
  # Emulator cores install from its stand-in of the cores' build server.
  export TARVO_CORE_BUILDS_URL="http://127.0.0.1:$catalogue_port/"
  echo "Demo server: $server (user \"demo\", password \"demo\"), found by local discovery"
fi

app=("$build_dir/src/tarvotv")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting on a virtual display."
  xvfb-run -a -s "-screen 0 1920x1080x24" "${app[@]}"
else
  "${app[@]}"
fi
