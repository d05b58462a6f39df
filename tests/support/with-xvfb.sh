#!/bin/sh
# Runs a command on a fresh virtual display.
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
