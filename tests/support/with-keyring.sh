#!/bin/sh
# Runs a command inside a private session bus with an unlocked test keyring, so
# that the credential store talks to a real Secret Service.
if [ -z "$TARVO_IN_KEYRING" ]; then
  export TARVO_IN_KEYRING=1
  exec dbus-run-session -- "$0" "$@"
fi
export HOME="${XDG_DATA_HOME:-/tmp}/keyring-home"
mkdir -p "$HOME"
eval "$(printf 'tarvo-test\n' | gnome-keyring-daemon --unlock --components=secrets 2>/dev/null)" >/dev/null
"$@"
status=$?
[ -n "$GNOME_KEYRING_CONTROL" ] && pkill -f "gnome-keyring-daemon.*$HOME" 2>/dev/null
exit $status
