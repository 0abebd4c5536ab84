#!/usr/bin/env bash
# Starts a whole store cluster on this machine's loopback, as several machines would run
# it (docs/deploy.md): a throwaway PostgreSQL cluster, three zelvio-store instances on it,
# and nginx in front with the configuration in deploy/nginx. Everything lives in one
# temporary folder, removed when the script ends (Ctrl-C, or SIGTERM).
#
#   scripts/cluster.sh                 build zelvio-store, start, print the address, wait
#   scripts/cluster.sh --instances 2 --port 9443
#
# The store answers at https://localhost:PORT (default 8443) with a certificate of a
# private authority made for this run (its file is printed: give it to the client as its
# CA file). Instances listen on PORT+1..PORT+N, PostgreSQL on PORT+100.
#
# ZELVIO_BUILD_DIR names another build folder and ZELVIO_RUN_NO_BUILD=1 skips the build.
# Run as root, PostgreSQL runs as the postgres user (initdb refuses root).
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD

instances=3
port=8443
while [ $# -gt 0 ]; do
  case "$1" in
    --instances) instances=$2; shift 2 ;;
    --port) port=$2; shift 2 ;;
    *) sed -n '2,15p' "$0" >&2; exit 2 ;;
  esac
done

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

folder=$(mktemp -d "${TMPDIR:-/tmp}/zelvio-cluster-XXXXXX")
chmod 0711 "$folder"
pids=()
pg_port=$((port + 100))

as_postgres=()
if [ "$(id -u)" -eq 0 ]; then
  as_postgres=(runuser -u postgres --)
fi

stop() {
  trap - EXIT INT TERM
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -f "$folder/postgres/postmaster.pid" ]; then
    "${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$folder/postgres" -m fast -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$folder"
}
trap stop EXIT INT TERM

wait_for() { # what, command...
  local what=$1; shift
  for _ in $(seq 1 200); do
    if "$@" >/dev/null 2>&1; then return 0; fi
    sleep 0.1
  done
  echo "cluster: $what did not come up; its log is in $folder" >&2
  exit 1
}

# A private authority and one certificate for localhost and 127.0.0.1, used by nginx
# towards clients and by the instances towards nginx.
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$folder/ca.key" \
  -out "$folder/ca.pem" -days 30 -subj /CN=Zelvio-Cluster-Authority 2>/dev/null
printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n' \
  >"$folder/server.ext"
openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "$folder/server.key" \
  -out "$folder/server.csr" -subj /CN=localhost 2>/dev/null
openssl x509 -req -in "$folder/server.csr" -CA "$folder/ca.pem" -CAkey "$folder/ca.key" -CAcreateserial \
  -out "$folder/server.pem" -days 30 -extfile "$folder/server.ext" 2>/dev/null

# PostgreSQL: a cluster of its own, trusting loopback connections only.
mkdir -p "$folder/postgres"
if [ "${#as_postgres[@]}" -gt 0 ]; then chown postgres "$folder/postgres"; fi
"${as_postgres[@]}" "$pg_bin/initdb" -D "$folder/postgres" -U zelvio -A trust -E UTF8 --locale C.UTF-8 \
  >"$folder/initdb.log" 2>&1
"${as_postgres[@]}" "$pg_bin/pg_ctl" -D "$folder/postgres" -l "$folder/postgres/server.log" -w \
  -o "-p $pg_port -k $folder/postgres -c listen_addresses=127.0.0.1" start >/dev/null
"$pg_bin/createdb" -h 127.0.0.1 -p "$pg_port" -U zelvio zelvio
storage="postgresql://zelvio@127.0.0.1:$pg_port/zelvio"

instance_flags=()
for i in $(seq 1 "$instances"); do
  instance_port=$((port + i))
  instance_flags+=(--instance "127.0.0.1:$instance_port")
  mkdir -p "$folder/instance-$i"
  "$store_binary" serve --listen "127.0.0.1:$instance_port" --data "$folder/instance-$i" --storage "$storage" \
    --tls-cert "$folder/server.pem" --tls-key "$folder/server.key" \
    --application-id "$application_id" --client-key "$client_key" \
    --public-url "https://localhost:$port" --trusted-proxy 127.0.0.1 \
    >"$folder/instance-$i/log" 2>&1 &
  pids+=($!)
  wait_for "instance $i" curl -fsS --cacert "$folder/ca.pem" "https://localhost:$instance_port/health"
done

bash deploy/render-nginx-config.sh --out "$folder/nginx" --listen "127.0.0.1:$port" --server-name localhost \
  --certificate "$folder/server.pem" --key "$folder/server.key" \
  --upstream-ca "$folder/ca.pem" --upstream-name localhost "${instance_flags[@]}"
/usr/sbin/nginx -p "$folder/nginx" -c "$folder/nginx/nginx.conf" >"$folder/nginx/out.log" 2>&1 &
pids+=($!)
wait_for nginx curl -fsS --cacert "$folder/ca.pem" "https://localhost:$port/health"

cat <<TEXT
The store answers at https://localhost:$port/ through nginx, with $instances instances on PostgreSQL
($storage).
  CA file for the client:   $folder/ca.pem
  application id:           $application_id
  client key:               $client_key
  logs:                     $folder/instance-*/log, $folder/nginx/*.log, $folder/postgres/server.log
Ctrl-C stops everything and removes $folder.
TEXT
wait -n "${pids[@]}" || true
