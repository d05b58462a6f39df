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
# Twice as many tests as build jobs: most end-to-end tests spend their time
# waiting on a display, a timer or a server's answer, not computing (the suite
# uses about two thirds of its summed run time on a processor).
test_jobs=${TARVO_TEST_JOBS:-$(( 2 * ${TARVO_JOBS:-$(nproc)} ))}
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300 -j "$test_jobs"
echo "Test wall time: $(( $(date +%s) - start )) s"
