#!/usr/bin/env bash
# signin_state_bench.sh PROGRAM [RUNS]
# Inside a keyring session (see tests/support/signin/with_keyring.sh): stores
# a valid shared record, then alternates RUNS timed runs of
# "PROGRAM --tovri-signin-state" with RUNS of "secret-tool lookup" of the
# same item, and prints both medians and their ratio.
set -euo pipefail

program="$1"
runs="${2:-41}"
store_dir="$(mktemp -d "${TMPDIR:-/tmp}/tovri-bench.XXXXXX")"
trap 'rm -rf "$store_dir"' EXIT
export TOVRI_SIGNIN_DIR="$store_dir"

attrs=(service ir.tovri.desktop.signin username shared target default)
printf '%s' '{"v":1,"user_id":"bench-user","refresh_token":"bench-refresh-token-0001","updated_at":1}' |
  secret-tool store --label="bench record" "${attrs[@]}" application bench

if [ "$("$program" --tovri-signin-state)" != "shared sign-in: signed in" ]; then
  echo "bench: the program does not see the stored record" >&2
  exit 1
fi

now_ns() { date +%s%N; }
program_times=()
lookup_times=()
for _ in $(seq 1 "$runs"); do
  t0=$(now_ns); "$program" --tovri-signin-state >/dev/null; t1=$(now_ns)
  program_times+=($((t1 - t0)))
  t0=$(now_ns); secret-tool lookup "${attrs[@]}" >/dev/null; t1=$(now_ns)
  lookup_times+=($((t1 - t0)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
program_median=$(median "${program_times[@]}")
lookup_median=$(median "${lookup_times[@]}")
awk -v p="$program_median" -v l="$lookup_median" -v n="$runs" 'BEGIN {
  printf "runs: %d each\n", n
  printf "tovri-merovane --tovri-signin-state  median %.2f ms\n", p / 1e6
  printf "secret-tool lookup (baseline)        median %.2f ms\n", l / 1e6
  printf "ratio (program / baseline): %.2f\n", p / l
}'
