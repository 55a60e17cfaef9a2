#!/bin/sh
# zorvanta with DISPLAY naming an X display where no server listens: one line on standard error, status 2.
z="$1"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
n=987
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
err=$(DISPLAY=":$n" "$z" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 2 ] || { echo "status $status: $err"; exit 1; }
[ "$err" = "zorvanta: cannot open a display: no X server answers at DISPLAY \":$n\"" ] || { echo "said: $err"; exit 1; }
# The same for a display far away that nothing answers at (a port nobody listens on).
err=$(DISPLAY="127.0.0.1:$n" "$z" 2>&1 >/dev/null)
[ $? -eq 2 ] && [ "$err" = "zorvanta: cannot open a display: no X server answers at DISPLAY \"127.0.0.1:$n\"" ] || { echo "tcp: $err"; exit 1; }
