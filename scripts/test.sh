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
# One test more at once than build jobs. A third of the suite's time is spent
# waiting (on servers, timers, a slow disk), so one extra test keeps the
# processors busy: on two processors the suite took 135 s instead of 190 s.
# Many more than processors make the end-to-end tests, which wait on their
# conditions with time limits, miss those limits.
test_jobs=${TARVO_TEST_JOBS:-$(( ${TARVO_JOBS:-$(nproc)} + 1 ))}
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout 300 -j "$test_jobs" || status=$?
# Printed after failed tests too, so that a measurement still has the time.
echo "Test wall time: $(( $(date +%s) - start )) s"
exit "$status"
