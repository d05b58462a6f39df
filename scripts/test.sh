#!/bin/bash
# Installs what is missing, builds everything and runs every test.
# TARVO_SANITIZE=ON does it with AddressSanitizer and UndefinedBehaviorSanitizer
# (README "Sanitizer build"): any finding fails its test.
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
# Instrumented code runs slower: a sanitizer build's tests get three times the
# time (their own limits are scaled in the build, cmake/TarvoSanitizers.cmake).
timeout=300
if [ "${TARVO_SANITIZE:-OFF}" = ON ]; then
  timeout=900
fi
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout "$timeout" -j "$test_jobs" || status=$?
# Printed after failed tests too, so that a measurement still has the time.
echo "Test wall time: $(( $(date +%s) - start )) s"
exit "$status"
