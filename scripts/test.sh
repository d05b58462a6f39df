#!/bin/bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
start=$(date +%s)
"$root/scripts/build.sh"
echo "Build wall time: $(( $(date +%s) - start )) s"
start=$(date +%s)
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300 -j "${TARVO_TEST_JOBS:-$(nproc)}"
echo "Test wall time: $(( $(date +%s) - start )) s"
