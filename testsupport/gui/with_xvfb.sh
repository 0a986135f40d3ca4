#!/usr/bin/env bash
# Usage: with_xvfb.sh <width>x<height>x<depth> <program> [arguments...]
# Runs the program on an X server of its own and returns its exit code.
# Xvfb takes a free display number itself (-displayfd): parallel runs, of
# this build or another, never pick the same one, as numbers guessed from
# the lock files before a server starts can be. The program starts only once
# the server answers; the server's messages are shown when it does not. The
# server never resets: a reset when the probe's connection closes would
# refuse the program's own first connection.
set -uo pipefail
screen=$1
shift
dir=$(mktemp -d)
server=
trap 'if [ -n "$server" ]; then kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; fi; rm -rf "$dir"' EXIT

fail() {
  echo "$1" >&2
  cat "$dir/server.log" "$dir/client.log" >&2 2>/dev/null
  exit 1
}

: >"$dir/display"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$dir/display" 2>"$dir/server.log" &
server=$!

# The server writes its number once it listens; a minute is ample even on a
# machine that is busy with other builds.
display=
for _ in $(seq 600); do
  if grep -qx '[0-9][0-9]*' "$dir/display"; then
    display=:$(cat "$dir/display")
    break
  fi
  kill -0 "$server" 2>/dev/null || fail "Xvfb ended before it took a display"
  sleep 0.1
done
[ -n "$display" ] || fail "Xvfb took no display within 60 seconds"

answers() { xdpyinfo -display "$display" >/dev/null 2>"$dir/client.log"; }
for _ in $(seq 600); do
  answers && break
  kill -0 "$server" 2>/dev/null || fail "Xvfb on $display ended before it answered"
  sleep 0.1
done
answers || fail "Xvfb on $display did not answer within 60 seconds"

status=0
DISPLAY=$display "$@" || status=$?
exit "$status"
