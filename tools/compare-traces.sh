#!/usr/bin/env bash
# Runs every kept script (tests/scripts/*.txt) with two builds of the game and diffs their
# traces: from a first run and with every level open. A refactor changes no line.
# Usage: tools/compare-traces.sh OLD_BINARY NEW_BINARY [ASSETS_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
old="${1:?usage: tools/compare-traces.sh OLD_BINARY NEW_BINARY [ASSETS_DIR]}"
new="${2:?usage: tools/compare-traces.sh OLD_BINARY NEW_BINARY [ASSETS_DIR]}"
assets=()
[ -n "${3:-}" ] && assets=(--assets "$3")
out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Every level open is every level but the last one won (the last stores nothing): the count
# comes from the level list's one line "inline constexpr int kLevelCount = N;".
count="$(sed -n 's/^inline constexpr int kLevelCount = \([0-9][0-9]*\);.*$/\1/p' \
  "$root/levels/LevelList.h")"
if [ -z "$count" ]; then
  echo "compare-traces.sh: levels/LevelList.h has no line 'inline constexpr int kLevelCount = N;'" >&2
  exit 2
fi
open_all=(--set isRunMoreThanOnce=true --set "Get_Level=$((count - 1))"
  --set "Get_Current_Level=$count")
status=0
for script in "$root"/tests/scripts/*.txt; do
  name="$(basename "$script" .txt)"
  for start in first open; do
    extra=()
    [ "$start" = open ] && extra=("${open_all[@]}")
    "$old" --headless "${assets[@]}" "${extra[@]}" --script "$script" >"$out/old" 2>&1 || true
    "$new" --headless "${assets[@]}" "${extra[@]}" --script "$script" >"$out/new" 2>&1 || true
    if cmp -s "$out/old" "$out/new"; then
      echo "same      $name ($start)"
    else
      echo "DIFFERENT $name ($start)"
      diff "$out/old" "$out/new" | head -20
      status=1
    fi
  done
done
exit $status
