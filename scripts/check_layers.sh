#!/usr/bin/env bash
# Fails when a file under src/ includes a folder above its own. The layers,
# from the bottom: platform; input, gfx, sound; shots (writes gfx's frames
# as files); data; render; ui; editors; core; host. A folder may include its
# own layer and every layer below it. The program's entry, src/core/main.cpp,
# picks a host and may include it.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A layer=(
  [platform]=0
  [input]=1 [gfx]=1 [sound]=1
  [shots]=2
  [data]=3
  [render]=4
  [ui]=5
  [editors]=6
  [core]=7
  [host]=8
)

bad=0
while IFS= read -r -d '' file; do
  own=${file#src/}
  own=${own%%/*}
  if [ -z "${layer[$own]+set}" ]; then
    echo "$file: the folder src/$own has no place in the layers (scripts/check_layers.sh)" >&2
    bad=1
    continue
  fi
  while IFS= read -r hit; do
    line=${hit%%:*}
    target=${hit#*:}
    target=${target#*\"}
    target=${target%%\"*}
    folder=${target%%/*}
    if [ "$folder" = "$target" ] || [ -z "${layer[$folder]+set}" ]; then
      echo "$file:$line: includes \"$target\", which is in no layer of src/" >&2
      bad=1
    elif [ "${layer[$folder]}" -gt "${layer[$own]}" ] &&
         ! { [ "$file" = src/core/main.cpp ] && [ "$folder" = host ]; }; then
      echo "$file:$line: includes \"$target\": $folder is above $own" >&2
      bad=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" || true)
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

if [ "$bad" != 0 ]; then
  echo "Includes must run down the layers (see README, Layout)." >&2
  exit 1
fi
echo "Includes run down the layers."
