#!/usr/bin/env bash
# Builds Zelvio and runs it: starts the local store (SQLite and an outbox folder of reset
# mails under the user's data folder, listening on loopback only) unless one already
# answers, opens the window against it, and stops the store it started when the window
# closes. Reset mails land in the outbox folder printed below.
#
# A second person on the same machine runs a second window against the same store with
# a data folder of their own, so that each keeps their own login:
#   XDG_DATA_HOME=/tmp/second-person bash scripts/run.sh
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target zelvio zelvio-store

if [ ! -x build/shell/zelvio ]; then
  echo "run: Zelvio has no window yet: the desktop shell is not built in this version." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "run: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  exit 1
fi

setting() { sed -n "s/^$1:STRING=//p" build/CMakeCache.txt; }
application_id=$(setting ZELVIO_APPLICATION_IDENTIFIER)
client_key=$(setting ZELVIO_CLIENT_KEY)
server_url=${ZELVIO_SERVER_URL:-$(setting ZELVIO_SERVER_URL)}
listen=$(printf '%s' "$server_url" | sed -E 's#^[a-z]+://([^/]+)/.*$#\1#')

store_pid=
stop_store() { [ -n "$store_pid" ] && kill "$store_pid" 2>/dev/null && wait "$store_pid" 2>/dev/null; true; }
trap stop_store EXIT

if curl -fsS "${server_url}health" >/dev/null 2>&1; then
  echo "run: using the store already running at $server_url"
else
  store_data="${ZELVIO_STORE_DATA:-${XDG_DATA_HOME:-$HOME/.local/share}/zelvio-store}"
  mkdir -p "$store_data"
  echo "run: starting the store at $server_url (data in $store_data, reset mails in $store_data/outbox)"
  build/store/server/zelvio-store serve --listen "$listen" --data "$store_data" \
    --application-id "$application_id" --client-key "$client_key" --public-url "$server_url" \
    >>"$store_data/store.log" 2>&1 &
  store_pid=$!
  for _ in $(seq 100); do
    curl -fsS "${server_url}health" >/dev/null 2>&1 && break
    if ! kill -0 "$store_pid" 2>/dev/null; then
      echo "run: the store did not start; see $store_data/store.log" >&2
      exit 1
    fi
    sleep 0.1
  done
fi

ZELVIO_SERVER_URL="$server_url" build/shell/zelvio "$@"
