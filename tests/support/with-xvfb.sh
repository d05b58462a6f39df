#!/bin/bash
# Runs a command on a fresh virtual display of its own. The server picks a free
# display number itself and names it once it accepts clients (-displayfd), so
# tests started at the same time never race for one number, as xvfb-run -a's
# probing of lock files does.
# TARVO_XVFB_SCREEN sets the screen (WIDTHxHEIGHTxDEPTH, 1920x1080x24 unless
# given).
set -u
dir=$(mktemp -d)
# A temporary folder of its own too: the application keeps caches in the
# temporary folder (the retro artwork's index), and entries running at once
# replaced each other's files there.
own_tmp=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-tmp.XXXXXX")
Xvfb -displayfd 3 -screen 0 "${TARVO_XVFB_SCREEN:-1920x1080x24}" -nolisten tcp 3>"$dir/display" 2>"$dir/log" &
server=$!
cleanup() {
  kill "$server" 2>/dev/null
  wait "$server" 2>/dev/null
  rm -rf "$dir" "$own_tmp"
}
trap cleanup EXIT
# The number arrives when the server is ready: wait for it (at most 20 s).
for _ in $(seq 1 400); do
  [ -s "$dir/display" ] && break
  if ! kill -0 "$server" 2>/dev/null; then
    cat "$dir/log" >&2
    echo "with-xvfb: the virtual display did not start" >&2
    exit 1
  fi
  sleep 0.05
done
display=$(head -n 1 "$dir/display")
if [ -z "$display" ]; then
  echo "with-xvfb: the virtual display named no number" >&2
  exit 1
fi
# An entry drawing at a share of its pixels (TARVO_TEST_SCALE, tarvo_add_test)
# draws at full size while a variable asks it for shots of its screens.
if [ -n "${TARVO_TEST_SCALE:-}" ] && ! env | grep -qE '^TARVO_([A-Z0-9_]*_)?SHOTS=.'; then
  export QT_SCALE_FACTOR="$TARVO_TEST_SCALE"
fi
DISPLAY=":$display" TMPDIR="$own_tmp" "$@"
