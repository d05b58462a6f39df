#!/bin/bash
# Measures a clean CI run: clones the committed checkout into a temporary
# folder, runs .ci/run there on a given number of cores and prints configure,
# build, link and test times plus the slowest build steps from ninja's log.
#
#   scripts/measure-build.sh [--cores N] [--cpus LIST] [--cache] [--rev REV] [--keep]
#
#   --cores N    parallel jobs for the build and the tests (default 2); the
#                run is pinned to N processors unless it already runs on N or
#                fewer
#   --cpus LIST  pin to these processors instead (taskset list, e.g. 6,7)
#   --cache      keep the compiler cache on (default: off)
#   --rev REV    measure this commit (default: HEAD)
#   --keep       keep the clone and print its folder
#
# The output format is stable: every line is "key: value" with seconds as
# whole numbers, so later measurements can be quoted and compared line by line.
set -euo pipefail
# The checkout the script lives in, or the one the current folder is in.
root=$(git -C "$(dirname "$0")" rev-parse --show-toplevel 2>/dev/null || git rev-parse --show-toplevel)
cores=2
cpus=
cache=off
keep=0
rev=HEAD
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --cache) cache=on; shift ;;
    --rev) rev=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,18p' "$0"; exit 0 ;;
    *) echo "measure-build: unknown argument $1" >&2; exit 2 ;;
  esac
done
case "$cores" in ''|*[!0-9]*|0) echo "measure-build: --cores needs a positive number" >&2; exit 2 ;; esac

if [ -z "$cpus" ] && [ "$(nproc)" -gt "$cores" ]; then
  # The last N processors of those this process may use.
  cpus=$(python3 -c 'import os,sys; print(",".join(map(str, sorted(os.sched_getaffinity(0))[-int(sys.argv[1]):])))' "$cores")
fi
pin=()
if [ -n "$cpus" ]; then
  pin=(taskset -c "$cpus")
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-measure.XXXXXX")
cleanup() {
  if [ "$keep" = 1 ]; then
    echo "kept: $work"
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT

rev=$(git -C "$root" rev-parse --verify "$rev^{commit}")
git clone --quiet --no-hardlinks --no-checkout "$root" "$work/src"
git -C "$work/src" checkout --quiet --detach "$rev"
# The server API descriptions some tests read sit beside the checkout
# ("../shared/api"), as in CI: the clone sees the same folder. From a linked
# worktree, the folder beside the main checkout.
shared=$root/../shared
if [ ! -d "$shared" ]; then
  common=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
  shared=${common:+$(dirname "$common")/../shared}
fi
if [ -n "$shared" ] && [ -d "$shared" ]; then
  ln -s "$(cd "$shared" && pwd)" "$work/shared"
fi
commit=$(git -C "$work/src" rev-parse --short HEAD)
build="$work/src/build-ci"

# The build and the tests run N jobs each (test.sh takes the build's count).
env_args=(TARVO_JOBS="$cores")
if [ "$cache" = off ]; then
  env_args+=(TARVO_NO_CCACHE=1)
fi

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
status=0
env "${env_args[@]}" "${pin[@]}" "$work/src/.ci/run" >"$work/ci.log" 2>&1 || status=$?
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

field() { sed -n "s/^$1 wall time: \([0-9]*\) s$/\1/p" "$work/ci.log" | tail -n1; }
configure=$(field Configure)
build_total=$(field Build)
tests=$(field Test)
ci=$(field CI)

echo "commit: $commit"
echo "cores: $cores${cpus:+ (processors $cpus)}"
echo "compiler cache: $cache"
echo "load average before: $load_before"
echo "load average after: $load_after"
echo "configure: ${configure:-?} s"
if [ -n "$build_total" ] && [ -n "$configure" ]; then
  echo "build: $(( build_total - configure )) s"
else
  echo "build: ? s"
fi
if [ -f "$build/.ninja_log" ]; then
  # Each step's rule comes from ninja itself; the log gives start and end.
  ninja -C "$build" -t targets all 2>/dev/null >"$work/rules.txt" || true
  python3 - "$build/.ninja_log" "$work/rules.txt" <<'EOF'
import sys
log, rules_file = sys.argv[1], sys.argv[2]
rules = {}
for line in open(rules_file):
    out, _, rule = line.rstrip('\n').rpartition(': ')
    rules[out] = rule
steps = {}
for line in open(log):
    if line.startswith('#'):
        continue
    parts = line.rstrip('\n').split('\t')
    if len(parts) < 5:
        continue
    start, end, out, command = int(parts[0]), int(parts[1]), parts[3], parts[4]
    # A step with several outputs has one line per output: count it once,
    # under its first output. The last run of a step wins.
    steps[(command, start, end)] = steps.get((command, start, end), out)

def kind(out):
    rule = rules.get(out, '')
    if 'STATIC_LIBRARY' in rule:
        return 'archive'
    if 'LINKER' in rule:
        return 'link'
    if 'COMPILER' in rule:
        return 'pch' if out.endswith(('.gch', '.pch')) else 'compile'
    return 'generate'

def union(intervals):
    total, cur_s, cur_e = 0, None, None
    for s, e in sorted(intervals):
        if cur_e is None or s > cur_e:
            if cur_e is not None:
                total += cur_e - cur_s
            cur_s, cur_e = s, e
        else:
            cur_e = max(cur_e, e)
    if cur_e is not None:
        total += cur_e - cur_s
    return total

latest = {}
for (command, s, e), out in steps.items():
    if command not in latest or latest[command][0] < s:
        latest[command] = (s, e, out)
steps = {out: (s, e) for s, e, out in latest.values()}
by_kind = {}
for out, (s, e) in steps.items():
    by_kind.setdefault(kind(out), []).append((s, e))
link = by_kind.get('link', [])
print(f"link: {round(union(link) / 1000)} s (wall time with a link running; {len(link)} links, "
      f"{round(sum(e - s for s, e in link) / 1000)} s summed)")
for k in ('compile', 'pch', 'generate', 'archive'):
    iv = by_kind.get(k, [])
    print(f"{k} steps: {len(iv)}, {round(sum(e - s for s, e in iv) / 1000)} s summed")
print("slowest steps:")
for out, (s, e) in sorted(steps.items(), key=lambda kv: kv[1][0] - kv[1][1])[:10]:
    print(f"  {(e - s) / 1000:7.1f} s  {kind(out):8s} {out}")
EOF
fi
echo "test: ${tests:-?} s"
echo "ci run: ${ci:-?} s"
# The tests ctest lists as failed, on one line ("none" when all passed).
failed=$(sed -n '/^The following tests FAILED:/,/^Errors while running CTest/{s/^[[:space:]]*[0-9]* - \([^ ]*\).*$/\1/p}' "$work/ci.log" | paste -sd' ' -)
echo "failed tests: ${failed:-none}"
if [ "$status" -ne 0 ]; then
  echo "ci status: failed ($status); last lines of its output:"
  tail -n 40 "$work/ci.log" | sed 's/^/  /'
  exit "$status"
fi
echo "ci status: passed"
