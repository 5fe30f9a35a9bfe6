#!/usr/bin/env bash
# Each source folder includes only the folders below it in this list: the
# windows sit on top, the shared state and the platform at the bottom.
set -u
cd "$(dirname "$0")/.."
layers=(
  packaging
  mode_tool
  acquisition/windows
  acquisition/reading
  acquisition/decoder
  acquisition/interface
  publishing/alerts
  publishing/uploads
  recording/graphs
  recording/records
  controls
  state
  sim
  platform/mail
  platform/device
  platform/http
  platform/exchange
  platform/ui
  platform/desktop
  platform/base
)
rank() {
  local i
  for i in "${!layers[@]}"; do
    [ "${layers[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}
status=0
for folder in "${layers[@]}"; do
  [ -d "$folder" ] || continue
  own=$(rank "$folder")
  while IFS= read -r line; do
    file=${line%%:*}
    included=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"$line")
    target=$(dirname "$included")
    [ "$target" = "$folder" ] && continue
    other=$(rank "$target")
    if [ "$other" -lt 0 ] || [ "$other" -le "$own" ]; then
      echo "$file includes $included, which is not below $folder"
      status=1
    fi
  done < <(grep -H '^#include "' "$folder"/*.h "$folder"/*.cpp 2>/dev/null)
done
exit $status
