#!/bin/bash
# Configures and builds TarvoTV into $TARVO_BUILD_DIR (default: build).
# TARVO_BUILD_TYPE (default Debug) and TARVO_DEBUG_INFO (full, lines or none;
# default full) choose the configuration.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
jobs=${TARVO_JOBS:-$(nproc)}
args=(-DCMAKE_BUILD_TYPE="${TARVO_BUILD_TYPE:-Debug}")
if [ -n "${TARVO_DEBUG_INFO:-}" ]; then
  args+=(-DTARVO_DEBUG_INFO="$TARVO_DEBUG_INFO")
fi
start=$(date +%s)
cmake -S "$root" -B "$build_dir" -G Ninja "${args[@]}" >/dev/null
echo "Configure wall time: $(( $(date +%s) - start )) s"
ninja -C "$build_dir" -j "$jobs"
