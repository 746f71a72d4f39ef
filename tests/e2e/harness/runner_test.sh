#!/usr/bin/env bash
# Checks run-e2e from the outside: what a test program cannot see from
# within. Usage: runner_test.sh <path to run-e2e>
set -uo pipefail
runner="$1"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# The test program's status comes back unchanged.
"$runner" -- /bin/sh -c 'exit 5' 2>/dev/null
status=$?
[ "$status" -eq 5 ] || fail "status 5 came back as $status"

# Another user is told why and skipped, not failed. The checkout may lie in
# a folder that user cannot enter (a home of mode 0700), so the user runs a
# copy of the runner from a folder of its own.
if [ "$(id -u)" -eq 0 ]; then
  as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  copy_dir="$(mktemp -d "${TMPDIR:-/tmp}/tovri-runner-test.XXXXXX")"
  trap 'rm -rf "$copy_dir"' EXIT
  chmod 0755 "$copy_dir"
  cp "$runner" "$copy_dir/run-e2e"
  chmod 0755 "$copy_dir/run-e2e"
  if (cd / && "${as_other_user[@]}" test -r "$copy_dir/run-e2e" -a -x "$copy_dir/run-e2e"); then
    message="$(cd / && "${as_other_user[@]}" "$copy_dir/run-e2e" -- /bin/false 2>&1)"
    status=$?
    [ "$status" -eq 77 ] || fail "a non-root run exited $status, not 77"
    case "$message" in *"need root"*) ;; *) fail "a non-root run said: $message" ;; esac
  else
    echo "not checked: a non-root run (user 65534 cannot reach $copy_dir)" >&2
  fi
  rm -rf "$copy_dir"
fi

# The world goes away with the run: the temp folder, the bind mounts, and
# any process the test left behind.
hosts_before="$(cat /etc/hosts)"
root="$("$runner" -- /bin/sh -c 'setsid sleep 86399 </dev/null >/dev/null 2>&1 & echo "$E2E_ROOT"' 2>/dev/null)"
[ -n "$root" ] || fail "the test program saw no E2E_ROOT"
[ ! -e "$root" ] || fail "the temp folder $root is still there"
[ "$(cat /etc/hosts)" = "$hosts_before" ] || fail "/etc/hosts changed outside the namespace"
if leftover="$(pgrep -x -f 'sleep 86399')"; then
  fail "a process left by the test outlived the run: $leftover"
fi

# Two runs never overlap, whichever build folder they come from: each one
# notes when its program starts and ends.
marks="$(mktemp -d)"
for run in a b; do
  MARKS="$marks" RUN="$run" "$runner" -- /bin/sh -c \
    'date +%s%N >"$MARKS/$RUN.start"; sleep 1; date +%s%N >"$MARKS/$RUN.end"' 2>/dev/null &
done
wait
if [ -s "$marks/a.end" ] && [ -s "$marks/b.end" ]; then
  if [ "$(cat "$marks/a.start")" -lt "$(cat "$marks/b.end")" ] &&
     [ "$(cat "$marks/b.start")" -lt "$(cat "$marks/a.end")" ]; then
    fail "two runs overlapped"
  fi
else
  fail "a concurrent run did not finish"
fi
rm -rf "$marks"

if [ "$failures" -eq 0 ]; then echo "runner checks passed"; fi
[ "$failures" -eq 0 ]
