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
# Two tests at once per build job, at most four more than jobs. The end-to-end
# tests spend about two thirds of their time waiting (on their screens' motion,
# servers, timers), the locale walks more: on two processors under the
# sanitizers the suite took 1,776 s at four at once against 2,187 s at three,
# in the same minutes. Many more make those tests, which wait on their
# conditions with time limits, miss them.
jobs=${TARVO_JOBS:-$(nproc)}
extra=$(( jobs < 4 ? jobs : 4 ))
test_jobs=${TARVO_TEST_JOBS:-$(( jobs + extra ))}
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
