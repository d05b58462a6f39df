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
# As many tests at once as build jobs: the end-to-end tests wait on their
# conditions with timeouts, and more of them than processors make those flaky.
test_jobs=${TARVO_TEST_JOBS:-${TARVO_JOBS:-$(nproc)}}
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300 -j "$test_jobs" || status=$?
# Printed after failed tests too, so that a measurement still has the time.
echo "Test wall time: $(( $(date +%s) - start )) s"
exit "$status"
