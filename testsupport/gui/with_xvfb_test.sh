#!/usr/bin/env bash
# Usage: with_xvfb_test.sh
# Eight programs started at once under with_xvfb.sh, each asking for a screen
# of another width: each finds its own server answering at its start and
# still its own two seconds later, and its exit code comes back.
set -uo pipefail
here=$(dirname "$0")
# Given the width as $1; exits with 7.
own_screen='
  xdpyinfo | grep -q "dimensions: *${1}x" || { echo "not its own screen at the start: $1 on $DISPLAY"; exit 1; }
  sleep 2
  xdpyinfo | grep -q "dimensions: *${1}x" || { echo "not its own screen later: $1 on $DISPLAY"; exit 1; }
  exit 7'
pids=()
for i in $(seq 8); do
  bash "$here/with_xvfb.sh" "$((320 + i))x200x24" bash -c "$own_screen" own_screen "$((320 + i))" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  status=0
  wait "$pid" || status=$?
  [ "$status" -eq 7 ] || { echo "a program ended with $status instead of 7"; failed=1; }
done
exit "$failed"
