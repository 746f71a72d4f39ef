#!/usr/bin/env bash
# Runs a command inside a private D-Bus session with an unlocked, throw-away
# Secret Service keyring, so vault tests never touch a user's real keyring.
#
#   with_keyring.sh [--no-provider] command [args...]
#
# --no-provider starts a bus on which no Secret Service can be activated, for
# the unreachable-vault cases. HOME and XDG_RUNTIME_DIR point at a temp folder
# that is removed afterwards; the command's exit status is returned.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
mode=keyring
if [ "${1:-}" = "--no-provider" ]; then
  mode=none
  shift
fi
if [ $# -eq 0 ]; then
  echo "usage: $0 [--no-provider] command [args...]" >&2
  exit 64
fi

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tovri-keyring.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
mkdir -m 0700 -p "$scratch/home" "$scratch/runtime"
export HOME="$scratch/home"
export XDG_RUNTIME_DIR="$scratch/runtime"
export XDG_DATA_HOME="$scratch/home/.local/share"
export XDG_CONFIG_HOME="$scratch/home/.config"
export XDG_CACHE_HOME="$scratch/home/.cache"
unset DBUS_SESSION_BUS_ADDRESS GNOME_KEYRING_CONTROL SSH_AUTH_SOCK

# Not exec: the trap above must remove the scratch folder afterwards.
status=0
if [ "$mode" = none ]; then
  dbus-run-session --config-file="$here/no_services_bus.conf" -- "$@" || status=$?
else
  dbus-run-session -- bash "$here/keyring_session.sh" "$@" || status=$?
fi
exit "$status"
