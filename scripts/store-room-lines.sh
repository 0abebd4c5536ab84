#!/usr/bin/env bash
# Lines of the store service per room (store/server/*/, and the service root), in the
# working tree or at a git revision: files, all lines, and code lines (neither blank nor
# only a comment), then the two engine folders' share of the service's lines.
#   scripts/store-room-lines.sh          the working tree
#   scripts/store-room-lines.sh main     the tree of a revision
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:-}

files() {
  if [ -n "$revision" ]; then git ls-tree -r --name-only "$revision" store/server; else git ls-files --cached --others --exclude-standard store/server; fi \
    | grep -E '\.(h|cpp)$'
}
contents() {
  if [ -n "$revision" ]; then git show "$revision:$1"; else cat "$1"; fi
}

for file in $(files); do
  room=$(dirname "${file#store/server/}")
  [ "$room" = . ] && room="(the service)"
  contents "$file" | awk -v room="$room" '
    { all++ }
    /^[[:space:]]*$/ { next }
    /^[[:space:]]*\/\// { next }
    { code++ }
    END { printf "%s\t%d\t%d\n", room, all, code }'
done | awk -F'\t' '
  { files[$1]++; all[$1] += $2; code[$1] += $3; total += $2; totalCode += $3
    if ($1 == "sqlite" || $1 == "postgresql") { engines += $2; enginesCode += $3 } }
  END {
    printf "%-16s %6s %7s %7s\n", "room", "files", "lines", "code"
    for (room in files) printf "%-16s %6d %7d %7d\n", room, files[room], all[room], code[room] | "sort"
    close("sort")
    printf "%-16s %6s %7d %7d\n", "all", "", total, totalCode
    printf "engines (sqlite + postgresql): %d lines (%.1f%% of the service), %d code lines (%.1f%%)\n",
      engines, 100 * engines / total, enginesCode, 100 * enginesCode / totalCode
  }'
