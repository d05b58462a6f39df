#!/bin/bash
# Installs what is missing, builds everything and runs every test.
# TARVO_SANITIZE=ON does it with AddressSanitizer and UndefinedBehaviorSanitizer
# (tests/README.md "Sanitizer build"): any finding fails its test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
"$root/scripts/install-deps.sh"
start=$(date +%s)
"$root/scripts/build.sh"
echo "Build wall time: $(( $(date +%s) - start )) s"
start=$(date +%s)
# Tests start by the processor time they take, not by their number: every
# entry names its share of a processor (RESOURCE_GROUPS "processor:N" in
# percent, tarvo_add_test), and ctest starts one when its share of the
# processors' slots is free. The end-to-end entries spend about two
# thirds of their time waiting (on their screens' motion, servers, timers):
# with a fixed number at once the processors idled a third of the run. At most
# eight entries per processor run at once, and one per 1.5 GB of memory (an
# end-to-end entry under the sanitizers takes up to 1.2 GB with its display):
# at six per processor, twelve end-to-end entries at once on two processors
# (eight of them the sweep's) kept them 40-65 % busy for minutes, and a 24 GB
# machine holds fifteen.
# The shares are each entry's processor time over its run time alone; beside
# others an entry's waits on its screens and timers do not shrink, so it keeps
# less of a processor busy than its share says: with a hundred slots per
# processor two processors were 74 % busy, with 130 they were 91 % busy and
# the suite took 1,149 s instead of 1,306 s (same minutes, sanitizers). As
# the suite grew, seven end-to-end entries of 35 at once (the slots full)
# kept two processors 50-80 % busy for minutes: 160 slots. Nine of them at
# once (the slots full) still kept two processors 75-86 % busy for the
# suite's middle five minutes, and thirteen beside the screen sweep's eight
# 61-78 %: 180 slots.
slots_per_processor=180
processors=${TARVO_JOBS:-$(nproc)}
mem_gb=$(( $(awk '/^MemTotal:/ { print $2 }' /proc/meminfo) / 1024 / 1024 ))
test_jobs=$(( processors * 8 ))
by_memory=$(( mem_gb * 2 / 3 ))
if [ "$by_memory" -lt "$test_jobs" ]; then test_jobs=$by_memory; fi
if [ "$test_jobs" -lt 1 ]; then test_jobs=1; fi
test_jobs=${TARVO_TEST_JOBS:-$test_jobs}
resources="$build_dir/test-resources.json"
# Entries that spend most of their run waiting on their screens (WAITING of
# tarvo_add_test, the screen sweep) take a "waiting" slot too: at most four
# per processor at once. Twelve of them at once on two processors kept the
# processors 45-65 % busy while they ran, holding every place; four per
# processor leave places to entries that keep the processors busy.
waiting_per_processor=4
printf '{"version": {"major": 1, "minor": 0}, "local": [{"processor": [{"id": "all", "slots": %d}], "waiting": [{"id": "all", "slots": %d}]}]}\n' \
  $(( processors * slots_per_processor )) $(( processors * waiting_per_processor )) > "$resources"
# Instrumented code runs slower: a sanitizer build's tests get three times the
# time (their own limits are scaled in the build, cmake/TarvoSanitizers.cmake).
timeout=300
if [ "${TARVO_SANITIZE:-OFF}" = ON ]; then
  timeout=900
fi
status=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error --timeout "$timeout" -j "$test_jobs" \
  --resource-spec-file "$resources" || status=$?
# Printed after failed tests too, so that a measurement still has the time.
echo "Test wall time: $(( $(date +%s) - start )) s"
exit "$status"
