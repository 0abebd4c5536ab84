#!/usr/bin/env bash
# Builds Zelvio and runs it: starts the local store (SQLite and an outbox folder of reset
# mails under the user's data folder, listening on loopback only) unless one already
# answers, opens the window against it, and stops the store it started once the last
# window using it closes. Reset mails land in the outbox folder printed below.
#
# A second person on the same machine runs a second window against the same store with
# a data folder of their own, so that each keeps their own login:
#   XDG_DATA_HOME=/tmp/second-person bash scripts/run.sh
# Either window may close first; the store stays up for the other.
#
# How the windows share the store: each run holds a shared lock on a file named after the
# store's address while its window is open, in the user's runtime folder (XDG_RUNTIME_DIR,
# else /run/user/UID, else /tmp: never TMPDIR, which may be each person's own), so that
# every window of that store finds it. A run that started the store notes its process id
# beside the lock. On leaving, a run that can take the lock
# exclusively is the last user, and stops the store if a run command started it; a run
# arriving meanwhile waits for the lock, so it never adopts a store that is stopping.
#
# ZELVIO_BUILD_DIR names another build folder and ZELVIO_RUN_NO_BUILD=1 skips the build
# (the tests run this script on their own build); ZELVIO_STORE_DATA names the store's
# data folder.
#
# A store with no events yet is offered the demo data (tools/demo-data): a question on the
# terminal, or without one a line saying how to get it. --demo-data fills it at once:
#   bash scripts/run.sh --demo-data
set -euo pipefail
cd "$(dirname "$0")/.."

demo_data=offer
window_arguments=()
for argument in "$@"; do
  if [ "$argument" = --demo-data ]; then demo_data=fill; else window_arguments+=("$argument"); fi
done

build=${ZELVIO_BUILD_DIR:-build}
if [ "${ZELVIO_RUN_NO_BUILD:-}" != 1 ]; then
  bash scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target zelvio zelvio-store zelvio-demo-data
fi

if [ ! -x "$build/shell/zelvio" ]; then
  echo "run: Zelvio has no window yet: the desktop shell is not built in this version." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi

setting() { sed -n "s/^$1:STRING=//p" "$build/CMakeCache.txt"; }
application_id=$(setting ZELVIO_APPLICATION_IDENTIFIER)
client_key=$(setting ZELVIO_CLIENT_KEY)
server_url=${ZELVIO_SERVER_URL:-$(setting ZELVIO_SERVER_URL)}
listen=$(printf '%s' "$server_url" | sed -E 's#^[a-z]+://([^/]+)/.*$#\1#')

runtime_dir=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
[ -d "$runtime_dir" ] && [ -w "$runtime_dir" ] || runtime_dir=/tmp
users_lock="$runtime_dir/zelvio-store-${listen//[^A-Za-z0-9]/-}.lock"
store_pid_file="${users_lock%.lock}.pid"
[ -e "$users_lock" ] || { touch "$users_lock" && chmod 644 "$users_lock"; }
exec 9<"$users_lock"
# This window uses the store from here on (waits while a last user is stopping it).
flock -s 9

healthy() { curl -fsS "${server_url}health" >/dev/null 2>&1; }

stop_store_if_last() {
  flock -u 9
  flock -n -x 9 || return 0
  local pid
  pid=$(cat "$store_pid_file" 2>/dev/null || true)
  # Only the store itself: a pid left from a store that died may name another process now.
  if [ -n "$pid" ] && [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = zelvio-store ] && kill "$pid" 2>/dev/null; then
    echo "run: the last window using it closed; stopping the store"
    for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  fi
  rm -f "$store_pid_file"
  flock -u 9
}
trap stop_store_if_last EXIT

if healthy; then
  echo "run: using the store already running at $server_url"
else
  store_data="${ZELVIO_STORE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/zelvio-store}"
  mkdir -p "$store_data"
  echo "run: starting the store at $server_url (data in $store_data, reset mails in $store_data/outbox)"
  # A session of its own: closing the terminal of the run that started it must not take
  # the store away from the other windows.
  setsid "$build/store/server/zelvio-store" serve --listen "$listen" --data "$store_data" \
    --application-id "$application_id" --client-key "$client_key" --public-url "$server_url" \
    >>"$store_data/store.log" 2>&1 </dev/null &
  store_pid=$!
  for _ in $(seq 100); do
    healthy && break
    if ! kill -0 "$store_pid" 2>/dev/null; then
      # Another run may have started it at the same moment; then use that one.
      healthy && break
      echo "run: the store did not start; see $store_data/store.log" >&2
      exit 1
    fi
    sleep 0.1
  done
  kill -0 "$store_pid" 2>/dev/null && echo "$store_pid" >"$store_pid_file"
fi

fill_demo_data() {
  ZELVIO_SERVER_URL="$server_url" "$build/tools/demo-data/zelvio-demo-data" \
    || echo "run: the demo data could not be written; the window opens all the same" >&2
}
if [ "$demo_data" = fill ]; then
  fill_demo_data
elif ZELVIO_SERVER_URL="$server_url" "$build/tools/demo-data/zelvio-demo-data" --check-empty >/dev/null 2>&1; then
  if [ -t 0 ] && read -r -p "run: the store has no events yet. Fill it with demo events and people? [y/N] " answer \
    && [[ $answer == [yY]* ]]; then
    fill_demo_data
  else
    echo "run: the store has no events yet; bash scripts/run.sh --demo-data fills it with demo events and people"
  fi
fi

# The window runs as a child that a close request (SIGTERM, SIGINT, SIGHUP) to this script
# reaches too; the script then leaves through its EXIT trap, as when the window closes.
ZELVIO_SERVER_URL="$server_url" "$build/shell/zelvio" "${window_arguments[@]}" &
window_pid=$!
trap 'kill -TERM "$window_pid" 2>/dev/null || true' TERM INT HUP
status=0
while :; do
  wait "$window_pid" && status=0 || status=$?
  kill -0 "$window_pid" 2>/dev/null || break
done
exit "$status"
