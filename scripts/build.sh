#!/bin/bash
# Configures and builds TarvoTV into $TARVO_BUILD_DIR (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
jobs=${TARVO_JOBS:-$(nproc)}
start=$(date +%s)
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVO_BUILD_TYPE:-Debug}" >/dev/null
echo "Configure wall time: $(( $(date +%s) - start )) s"
ninja -C "$build_dir" -j "$jobs"
