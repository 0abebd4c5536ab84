#!/usr/bin/env bash
# Starts a whole store cluster on this machine's loopback, as several machines would run
# it (docs/deploy.md): a throwaway PostgreSQL cluster, three zelvio-store instances on it,
# and nginx in front with the configuration in deploy/nginx. Everything lives in one
# folder; Ctrl-C (or SIGTERM) stops every part and ends the script.
#
#   scripts/cluster.sh                 build zelvio-store, start, print the address, wait
#   scripts/cluster.sh --instances 2 --port 9443
#   scripts/cluster.sh --port 9443 --instance-ports 9501,9502,9503 --postgres-port 9600 --folder /tmp/try
#
# The store answers at https://localhost:PORT (--port, default 8443) with a certificate of
# a private authority made for the folder (its file is printed: give it to the client as
# its CA file). Instances listen on --instance-ports (default PORT+1..PORT+N for
# --instances N, default 3), PostgreSQL on --postgres-port (default PORT+100). An instance,
# nginx or PostgreSQL that dies is started again; the others go on serving meanwhile.
# --folder names the folder: a new or empty one, or one an earlier run left, which is
# started again with its data; it is kept after the stop. By default a temporary folder is
# made, and removed only when Ctrl-C stops the script. The environment may give each
# instead: ZELVIO_CLUSTER_PORT, ZELVIO_CLUSTER_INSTANCES, ZELVIO_CLUSTER_INSTANCE_PORTS,
# ZELVIO_CLUSTER_POSTGRES_PORT, ZELVIO_CLUSTER_FOLDER (the options win).
#
# ZELVIO_BUILD_DIR names another build folder and ZELVIO_RUN_NO_BUILD=1 skips the build.
# Run as root, PostgreSQL runs as the postgres user (initdb refuses root), which must be
# able to reach the folder.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() { sed -n '2,27p' "$0" >&2; exit 2; }

port=${ZELVIO_CLUSTER_PORT:-8443}
instances=${ZELVIO_CLUSTER_INSTANCES:-}
instance_ports=${ZELVIO_CLUSTER_INSTANCE_PORTS:-}
pg_port=${ZELVIO_CLUSTER_POSTGRES_PORT:-}
folder=${ZELVIO_CLUSTER_FOLDER:-}
while [ $# -gt 0 ]; do
  [ $# -ge 2 ] || usage
  case "$1" in
    --instances) instances=$2 ;;
    --port) port=$2 ;;
    --instance-ports) instance_ports=$2 ;;
    --postgres-port) pg_port=$2 ;;
    --folder) folder=$2 ;;
    *) usage ;;
  esac
  shift 2
done

if [ -n "$instance_ports" ]; then
  IFS=, read -r -a ports <<<"$instance_ports"
  if [ -n "$instances" ] && [ "$instances" != "${#ports[@]}" ]; then
    echo "cluster: --instances $instances but ${#ports[@]} --instance-ports" >&2
    exit 2
  fi
else
  ports=()
  for i in $(seq 1 "${instances:-3}"); do ports+=($((port + i))); done
fi
instances=${#ports[@]}
pg_port=${pg_port:-$((port + 100))}

build=${ZELVIO_BUILD_DIR:-build}
if [ "${ZELVIO_RUN_NO_BUILD:-}" != 1 ]; then
  bash scripts/setup.sh
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" --target zelvio-store
fi
store_binary=$(cd "$build" && pwd)/store/server/zelvio-store
pg_bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)
application_id=${ZELVIO_STORE_APPLICATION_ID:-zelvioLocalApplicationIdentifier00000001}
client_key=${ZELVIO_STORE_CLIENT_KEY:-zelvioLocalClientKey00000000000000000001}

# A folder an earlier run left holds its PostgreSQL cluster and its certificates.
kept_cluster() { [ -f "$1/postgres/PG_VERSION" ] && [ -f "$1/ca.pem" ]; }

if [ -n "$folder" ]; then
  if [ -e "$folder" ] && [ -n "$(ls -A "$folder")" ] && ! kept_cluster "$folder"; then
    echo "cluster: $folder is neither empty nor a cluster's folder; name a new, empty or kept one" >&2
    exit 2
  fi
  mkdir -p "$folder"
  folder=$(cd "$folder" && pwd)
  made_folder=0
else
  folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvio-cluster-XXXXXX")
  made_folder=1
fi
chmod 0711 "$folder"

as_postgres=()
if [ "$(id -u)" -eq 0 ]; then
  as_postgres=(runuser -u postgres --)
fi
pg_ctl() { "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$folder/postgres" "$@"; }

if pg_ctl status >/dev/null 2>&1; then
  echo "cluster: a cluster already runs on $folder" >&2
  exit 2
fi

# Each part's process id, by name; what runs under these names is the script's own.
declare -A pids=()
ticker=""

stop_parts() {
  if [ -n "$ticker" ]; then kill "$ticker" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -f "$folder/postgres/postmaster.pid" ]; then
    pg_ctl -m fast -w stop >/dev/null 2>&1 || true
  fi
}
# Ctrl-C or SIGTERM: the one way the script's own temporary folder goes.
interrupted() {
  trap - EXIT INT TERM
  stop_parts
  if [ "$made_folder" = 1 ]; then rm -rf "$folder"; fi
  exit 0
}
# Any other end (a part that never came up): the folder stays, with the logs.
ended() {
  trap - EXIT INT TERM
  stop_parts
  echo "cluster: stopped; $folder is left as it was, with the logs" >&2
}
trap ended EXIT
trap interrupted INT TERM

wait_for() { # what, its log, command...
  local what=$1 log=$2; shift 2
  for _ in $(seq 1 200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "cluster: $what did not come up; the end of its log ($log):" >&2
  tail -n 20 "$log" >&2 || true
  exit 1
}

# A private authority and one certificate for localhost and 127.0.0.1, used by nginx
# towards clients and by the instances towards nginx. A kept folder keeps its own, unless
# it is about to expire.
make_certificates() {
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$folder/ca.key" \
    -out "$folder/ca.pem" -days 30 -subj /CN=Zelvio-Cluster-Authority 2>/dev/null
  printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
    >"$folder/server.ext"
  openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$folder/server.key" \
    -out "$folder/server.csr" -subj /CN=localhost 2>/dev/null
  openssl x509 -req -in "$folder/server.csr" -CA "$folder/ca.pem" -CAkey "$folder/ca.key" -CAcreateserial \
    -out "$folder/server.pem" -days 30 -extfile "$folder/server.ext" 2>/dev/null
}
if ! openssl x509 -checkend 86400 -noout -in "$folder/server.pem" >/dev/null 2>&1; then
  make_certificates
fi

# PostgreSQL: a cluster of its own, trusting loopback connections only.
start_postgres() {
  pg_ctl -l "$folder/postgres/server.log" -w -o "-p $pg_port -k $folder/postgres -c listen_addresses=127.0.0.1" \
    start >/dev/null
}
storage="postgresql://zelvio@127.0.0.1:$pg_port/zelvio"
if [ ! -f "$folder/postgres/PG_VERSION" ]; then
  mkdir -p "$folder/postgres"
  if [ "${#as_postgres[@]}" -gt 0 ]; then chown postgres "$folder/postgres"; fi
  "${as_postgres[@]}" "$pg_bin/initdb" -D "$folder/postgres" -U zelvio -A trust -E UTF8 --locale C.UTF-8 \
    >"$folder/initdb.log" 2>&1
fi
if ! start_postgres; then
  echo "cluster: PostgreSQL did not start; the end of its log:" >&2
  tail -n 20 "$folder/postgres/server.log" >&2 || true
  exit 1
fi
# Also in a kept folder, whose first run may have stopped before it.
if [ -z "$("$pg_bin/psql" -h 127.0.0.1 -p "$pg_port" -U zelvio -d postgres -tAc \
  "SELECT 1 FROM pg_database WHERE datname = 'zelvio'")" ]; then
  "$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U zelvio zelvio
fi

start_instance() { # number
  local i=$1
  local instance_port=${ports[$((i - 1))]}
  mkdir -p "$folder/instance-$i"
  "$store_binary" serve --listen "127.0.0.1:$instance_port" --data "$folder/instance-$i" --storage "$storage" \
    --tls-cert "$folder/server.pem" --tls-key "$folder/server.key" \
    --application-id "$application_id" --client-key "$client_key" \
    --public-url "https://localhost:$port" --trusted-proxy 127.0.0.1 \
    >>"$folder/instance-$i/log" 2>&1 &
  pids[instance-$i]=$!
}
instance_healthy() { curl -fsS --cacert "$folder/ca.pem" "https://localhost:${ports[$(($1 - 1))]}/health"; }

start_nginx() {
  /usr/sbin/nginx -p "$folder/nginx" -c "$folder/nginx/nginx.conf" >>"$folder/nginx/out.log" 2>&1 &
  pids[nginx]=$!
}
nginx_healthy() { curl -fsS --cacert "$folder/ca.pem" "https://localhost:$port/health"; }

instance_flags=()
for i in $(seq 1 "$instances"); do
  instance_flags+=(--instance "127.0.0.1:${ports[$((i - 1))]}")
  start_instance "$i"
  wait_for "instance $i" "$folder/instance-$i/log" instance_healthy "$i"
done

bash deploy/render-nginx-config.sh --out "$folder/nginx" --listen "127.0.0.1:$port" --server-name localhost \
  --certificate "$folder/server.pem" --key "$folder/server.key" \
  --upstream-ca "$folder/ca.pem" --upstream-name localhost "${instance_flags[@]}"
start_nginx
wait_for nginx "$folder/nginx/error.log" nginx_healthy

cat <<TEXT
The store answers at https://localhost:$port/ through nginx, with $instances instances on PostgreSQL
($storage).
  CA file for the client:   $folder/ca.pem
  application id:           $application_id
  client key:               $client_key
  logs:                     $folder/instance-*/log, $folder/nginx/*.log, $folder/postgres/server.log
Ctrl-C stops everything$([ "$made_folder" = 0 ] && echo ", and leaves $folder with the data and the logs" || echo " and removes $folder").
TEXT

# From here on the script watches its parts and starts again whatever died; the others
# serve meanwhile (nginx passes a dead instance's requests to the next one).
restarted() { echo "cluster: $1 ended; started it again"; }
while :; do
  for i in $(seq 1 "$instances"); do
    if ! kill -0 "${pids[instance-$i]}" 2>/dev/null; then
      wait "${pids[instance-$i]}" 2>/dev/null || true
      start_instance "$i"
      restarted "instance $i"
    fi
  done
  if ! kill -0 "${pids[nginx]}" 2>/dev/null; then
    wait "${pids[nginx]}" 2>/dev/null || true
    start_nginx
    restarted nginx
  fi
  if ! pg_ctl status >/dev/null 2>&1; then
    if start_postgres; then restarted PostgreSQL; else echo "cluster: PostgreSQL ended and did not start again yet"; fi
  fi
  # In the background, so that Ctrl-C is answered at once.
  sleep 0.5 &
  ticker=$!
  wait "$ticker" || true
done
