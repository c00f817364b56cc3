#!/usr/bin/env bash
# Runs the built test suite (build/test, made by `make test`) with the wall
# clock moved to another moment, so a test or a routine that depends on
# today's date shows itself:
#
#   scripts/test-at.sh "2027-01-01 00:30:00" [ctest arguments...]
#
# The moment is UTC. libfaketime (Debian `faketime`, installed by the set-up)
# moves the clock of every process by one fixed offset (the stand-ins and the
# programs a test starts see the same time); the monotonic clock, and so every
# timer and time-out, stays real. File times are not moved: a new file carries
# the machine's own time, a time set on a file reads back as set (the tool's
# moving of them takes one semaphore shared by every process of the run, and
# a process killed while holding it stops them all). Python's time.sleep
# fails under the tool (the stand-ins wait with select).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
momento="${1:?usage: scripts/test-at.sh \"YYYY-MM-DD hh:mm:ss\" [ctest arguments...]}"
shift
biblioteca=""
for b in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/*/faketime/libfaketime.so.1; do
  [ -f "$b" ] && biblioteca="$b" && break
done
[ -n "$biblioteca" ] || { echo "test-at: libfaketime not found (apt-get install faketime)" >&2; exit 2; }
desplazamiento=$(( $(date -u -d "$momento" +%s) - $(date -u +%s) ))
signo="+"
((desplazamiento < 0)) && signo="" # a negative number carries its sign
cd "$ROOT/build/test"
# The sanitizer runtime must not insist on coming first: the preload does.
exec env LD_PRELOAD="$biblioteca" FAKETIME="${signo}${desplazamiento}" FAKETIME_DONT_FAKE_MONOTONIC=1 \
  NO_FAKE_STAT=1 ASAN_OPTIONS=verify_asan_link_order=0 \
  ctest --output-on-failure --no-tests=error -j "$(nproc)" "$@"
