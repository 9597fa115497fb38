#!/usr/bin/env bash
# Runs a test program; when it hangs past SECONDS it is killed and run again,
# at most TRIES times in all. Any other ending is passed on as it is, so a
# failing test still fails at once.
#
# Debian's SANE "test" backend cancels its reader thread asynchronously; now
# and then the thread is cancelled while it holds the allocator's lock, and
# the whole process then waits forever. That is the backend's race, not the
# program's: the scanner tests run under this wrapper so that such a hang
# costs one more run of one test instead of the suite.
#
# Usage: retry_on_hang.sh SECONDS TRIES PROGRAM [ARGUMENT...]
set -u
seconds=$1
tries=$2
shift 2
for ((try = 1; try <= tries; try++)); do
  timeout --kill-after=5 "$seconds" "$@"
  status=$?
  # 124: timed out; 137: killed after the grace period.
  if [ "$status" -ne 124 ] && [ "$status" -ne 137 ]; then
    exit "$status"
  fi
  echo "retry_on_hang: $* hung for ${seconds} s (try $try of $tries)" >&2
done
exit 124
