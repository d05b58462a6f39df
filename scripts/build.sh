#!/bin/bash
# Configures and builds TarvoTV into $TARVO_BUILD_DIR (default: build).
# TARVO_BUILD_TYPE (default Debug) and TARVO_DEBUG_INFO (full, lines or none;
# default full) choose the configuration; TARVO_SANITIZE=ON builds with
# AddressSanitizer and UndefinedBehaviorSanitizer, the benchmark programs'
# sources only compiled to check them, by a test entry (README "Sanitizer
# build"); TARVO_BUILD_BENCH=OFF leaves the benchmark programs out.
# TARVO_TARGETS (names separated by spaces) builds only those targets and what
# they need; without it everything is built.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${TARVO_BUILD_DIR:-$root/build}
# One job per processor, but no more than the memory holds: the largest unity
# batches of the sanitizer build take about 3 GB each, so a machine with many
# processors and little memory would run out of it.
memory_jobs=$(awk '/^MemTotal:/ { print int($2 / (3 * 1024 * 1024)) }' /proc/meminfo 2>/dev/null || echo 0)
jobs=$(nproc)
if [ "${memory_jobs:-0}" -ge 1 ] && [ "$memory_jobs" -lt "$jobs" ]; then
  jobs=$memory_jobs
fi
jobs=${TARVO_JOBS:-$jobs}
args=(-DCMAKE_BUILD_TYPE="${TARVO_BUILD_TYPE:-Debug}")
if [ -n "${TARVO_DEBUG_INFO:-}" ]; then
  args+=(-DTARVO_DEBUG_INFO="$TARVO_DEBUG_INFO")
fi
case "${TARVO_SANITIZE:-OFF}" in
  ON) args+=(-DTARVO_SANITIZE=ON -DTARVO_BUILD_BENCH=OFF -DTARVO_CHECK_BENCH=ON) ;;
  OFF) args+=(-DTARVO_SANITIZE=OFF) ;;
  *) echo "build.sh: TARVO_SANITIZE must be ON or OFF, not '$TARVO_SANITIZE'" >&2; exit 2 ;;
esac
if [ "${TARVO_BUILD_BENCH:-}" = OFF ]; then
  args+=(-DTARVO_BUILD_BENCH=OFF)
fi
read -r -a targets <<< "${TARVO_TARGETS:-}"
start=$(date +%s)
cmake -S "$root" -B "$build_dir" -G Ninja "${args[@]}" >/dev/null
echo "Configure wall time: $(( $(date +%s) - start )) s"
ninja -C "$build_dir" -j "$jobs" ${targets[@]+"${targets[@]}"}
