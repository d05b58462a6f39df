#!/bin/bash
# Configures and builds TarvoTV into $TARVO_BUILD_DIR (default: build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
jobs=${TARVO_JOBS:-$(nproc)}
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${TARVO_BUILD_TYPE:-Debug}" >/dev/null
ninja -C "$build_dir" -j "$jobs"
