#!/usr/bin/env bash
# The folder rule of docs/architecture.md, from the code: each folder of src/
# is one library whose quorvel_module(... DEPS ...) names the libraries below
# it, and it includes only its own headers and those of the libraries it
# names. The public include path would let any include compile; this does not.
set -euo pipefail
cd "$(dirname "$0")/.."

# Lower layers first; a library may name only libraries of a lower layer.
declare -A layer=([device]=0 [media]=1 [viewkit]=1 [core]=1 [ui]=2 [qtmultimedia]=2 [qtpositioning]=1 [qtnetwork]=1
                  [chat]=3 [desk]=3 [patrol]=3 [repair]=3
                  [account]=4 [app]=5)
# Known breaks of the rule, each with its reason in docs/architecture.md.
# An entry that the code no longer needs fails the check, so it goes too.
known=()

errors=()
used=()
for dir in src/*/; do
  folder=$(basename "$dir")
  if [ -z "${layer[$folder]+x}" ]; then
    errors+=("src/$folder: a folder with no layer: add it here and to docs/architecture.md")
    continue
  fi
  # The DEPS of quorvel_module(<folder> ...) or quorvel_plugin(<folder> ...),
  # which may span lines.
  deps=$(tr '\n' ' ' < "$dir/CMakeLists.txt" | grep -oE "quorvel_(module|plugin)\($folder [^)]*\)" |
         grep -oE 'quorvel_[a-z]+' | sed 's/^quorvel_//' | grep -vxE 'module|plugin' | sort -u || true)
  declare -A named=()
  for dep in $deps; do
    named[$dep]=1
    [ -n "${layer[$dep]+x}" ] || { errors+=("src/$folder/CMakeLists.txt: names quorvel_$dep, no folder of src/"); continue; }
    if [ "${layer[$dep]}" -ge "${layer[$folder]}" ]; then
      if [[ " ${known[*]/%/;} " == *" $folder $dep;"* ]]; then
        used+=("$folder $dep")
      else
        errors+=("src/$folder/CMakeLists.txt: $folder names quorvel_$dep, which is not below it")
      fi
    fi
  done
  # Every quoted include "<x>/..." from this folder.
  while IFS=: read -r file line inc; do
    target=${inc%%/*}
    [ "$target" = "$folder" ] && continue
    if [ -n "${layer[$target]+x}" ]; then
      [ -n "${named[$target]+x}" ] ||
        errors+=("$file:$line: includes \"$inc\" but src/$folder/CMakeLists.txt does not name quorvel_$target")
    elif [ -d "tools/$target" ] || [ -d "tests/$target" ]; then
      errors+=("$file:$line: includes \"$inc\", a tool's or test's header, from the app's code")
    fi
  done < <(grep -rnoE '^#include "[A-Za-z0-9_]+/[^"]+"' "$dir" --include='*.h' --include='*.cpp' |
           sed -E 's/:#include "/:/; s/"$//')
  unset named
done
for k in "${known[@]}"; do
  [[ " ${used[*]/%/;} " == *" $k;"* ]] || errors+=("scripts/check-layers.sh: the known break \"$k\" is gone: take it out of the list and the docs")
done

if [ ${#errors[@]} -gt 0 ]; then
  echo "check-layers: the folder rule of docs/architecture.md is broken:"
  printf '  %s\n' "${errors[@]}"
  exit 1
fi
echo "check-layers: every include of src/ follows the declared libraries and their layers (known breaks: ${known[*]:-none})"
