#!/usr/bin/env bash
# Inside a fresh D-Bus session: starts the keyring daemon's secrets component,
# unlocks (and so creates) the default "login" collection with a throw-away
# password, checks that an item can be stored, then runs the command.
set -euo pipefail

if ! printf 'throw-away\n' | gnome-keyring-daemon --unlock --components=secrets >/dev/null; then
  echo "keyring_session: gnome-keyring-daemon did not start" >&2
  exit 70
fi

# The daemon claims its bus name a moment after it forks. Wait for that
# first, so the probe below does not start a second daemon by activation;
# then wait until a probe item can be written, read back and removed.
gdbus wait --session --timeout 5 org.freedesktop.secrets 2>/dev/null || true
for _ in $(seq 1 50); do
  if printf 'probe' | secret-tool store --label=probe tovri-probe 1 2>/dev/null &&
     [ "$(secret-tool lookup tovri-probe 1 2>/dev/null)" = probe ]; then
    secret-tool clear tovri-probe 1
    exec "$@"
  fi
  sleep 0.1
done
echo "keyring_session: the login collection did not become usable" >&2
exit 70
