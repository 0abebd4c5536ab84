#!/usr/bin/env bash
# Fills deploy/nginx/*.conf.in into a folder nginx can run from.
#
#   deploy/render-nginx-config.sh --out FOLDER --listen 0.0.0.0:443 --server-name store.example.org \
#       --certificate /etc/ssl/store.pem --key /etc/ssl/private/store.key \
#       --upstream-ca /etc/zelvio/instances-ca.pem --upstream-name zelvio-store.internal \
#       --instance 10.0.0.11:8631 --instance 10.0.0.12:8631 [--workers auto] [--access-log off]
#
# Writes FOLDER/zelvio-store.conf (the part for an http block) and FOLDER/nginx.conf (a
# whole configuration that includes it; run it with nginx -p FOLDER -c FOLDER/nginx.conf).
# Paths given relative are taken from the folder the script runs in.
set -euo pipefail
shopt -u patsub_replacement 2>/dev/null || true # bash 5.2: '&' in a replacement is literal

templates="$(cd "$(dirname "$0")" && pwd)/nginx"
out="" listen="" server_name="_" certificate="" key="" upstream_ca="" upstream_name=""
workers="auto" access_log="" max_fails=1 fail_timeout=10s
instances=()

usage() { sed -n '2,12p' "$0" >&2; exit 2; }

while [ $# -gt 0 ]; do
  case "$1" in
    --out) out=$2 ;;
    --listen) listen=$2 ;;
    --server-name) server_name=$2 ;;
    --certificate) certificate=$2 ;;
    --key) key=$2 ;;
    --upstream-ca) upstream_ca=$2 ;;
    --upstream-name) upstream_name=$2 ;;
    --instance) instances+=("$2") ;;
    --workers) workers=$2 ;;
    --access-log) access_log=$2 ;;
    --max-fails) max_fails=$2 ;;
    --fail-timeout) fail_timeout=$2 ;;
    *) usage ;;
  esac
  shift 2 || usage
done

for required in out listen certificate key upstream_ca upstream_name; do
  if [ -z "${!required}" ]; then
    echo "render-nginx-config: --${required//_/-} is required" >&2
    usage
  fi
done
if [ "${#instances[@]}" -eq 0 ]; then
  echo "render-nginx-config: name at least one --instance HOST:PORT" >&2
  exit 2
fi

# nginx resolves a relative path against its own prefix (-p), not against the folder the
# operator named it from.
absolute() { case "$1" in /*) printf '%s' "$1" ;; *) printf '%s/%s' "$PWD" "$1" ;; esac; }
certificate=$(absolute "$certificate")
key=$(absolute "$key")
upstream_ca=$(absolute "$upstream_ca")

mkdir -p "$out"
out=$(cd "$out" && pwd)
[ -n "$access_log" ] || access_log="$out/access.log zelvio"

servers=""
for instance in "${instances[@]}"; do
  servers+="    server $instance max_fails=$max_fails fail_timeout=$fail_timeout;"$'\n'
done
servers=${servers%$'\n'}

fill() {
  local text
  text=$(<"$1")
  text=${text//@UPSTREAM_SERVERS@/$servers}
  text=${text//@LISTEN@/$listen}
  text=${text//@SERVER_NAME@/$server_name}
  text=${text//@TLS_CERTIFICATE@/$certificate}
  text=${text//@TLS_KEY@/$key}
  text=${text//@UPSTREAM_CA@/$upstream_ca}
  text=${text//@UPSTREAM_NAME@/$upstream_name}
  text=${text//@WORKERS@/$workers}
  text=${text//@ACCESS_LOG@/$access_log}
  text=${text//@RUN_FOLDER@/$out}
  if [[ $text =~ @[[:upper:]_]+@ ]]; then
    echo "render-nginx-config: $1 has a placeholder this script does not know" >&2
    exit 1
  fi
  printf '%s\n' "$text"
}

fill "$templates/zelvio-store.conf.in" >"$out/zelvio-store.conf"
fill "$templates/nginx.conf.in" >"$out/nginx.conf"
