#!/bin/sh
# Runs a command inside a private session bus with an unlocked test keyring, so
# that the credential store talks to a real Secret Service. The keyring lives
# in a folder of this run (beside the test's data, or a temporary one that is
# removed afterwards), and only the keyring daemon this run started is stopped.
if [ -z "$TARVO_IN_KEYRING" ]; then
  export TARVO_IN_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
own_home=
if [ -n "$XDG_DATA_HOME" ]; then
  HOME="$XDG_DATA_HOME/keyring-home"
  mkdir -p "$HOME" || exit 1
else
  own_home=$(mktemp -d "${TMPDIR:-/tmp}/tarvo-keyring.XXXXXX") || exit 1
  HOME=$own_home
fi
export HOME
# The daemon's control socket goes in the runtime folder, or in the cache
# folder without one: below a test's own folders its path can pass the 108
# bytes a socket's path may have, and the daemon then ends at once. A short
# folder of this run's own holds it.
runtime_dir=$(mktemp -d /tmp/tk.XXXXXX) || exit 1
chmod 700 "$runtime_dir"
export XDG_RUNTIME_DIR="$runtime_dir"

# In the foreground, so that $! is the daemon itself.
printf 'tarvo-test\n' | gnome-keyring-daemon --foreground --unlock --components=secrets >"$runtime_dir/daemon.log" 2>&1 &
keyring_pid=$!
cleanup() {
  kill "$keyring_pid" 2>/dev/null
  wait "$keyring_pid" 2>/dev/null
  rm -rf "$runtime_dir"
  [ -n "$own_home" ] && rm -rf "$own_home"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# The daemon takes the Secret Service's name on the bus a moment after it
# starts: wait for that, unless the daemon ended. On a loaded machine that
# moment can come late, and a test that started before it found its first
# credential call waiting for the bus's own activation of the service,
# which gives up after 25 s: so wait up to 60 s here.
secrets_on_bus() {
  dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q true
}
tries=0
while ! secrets_on_bus && kill -0 "$keyring_pid" 2>/dev/null && [ $tries -lt 1200 ]; do
  sleep 0.05
  tries=$((tries + 1))
done
if ! secrets_on_bus; then
  echo "with-keyring.sh: no Secret Service on the session bus; the keyring daemon said:" >&2
  cat "$runtime_dir/daemon.log" >&2
fi

"$@"
