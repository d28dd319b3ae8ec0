#!/bin/sh
# clang-tidy, with the checks in .clang-tidy, over the C and C++ files a change touched: those
# that differ from a base commit (the one before HEAD unless given), and the files that include
# a touched header, as far as the native build compiles them. Any finding fails.
#
#   scripts/tidy.sh [base]     # e.g. scripts/tidy.sh origin/main
#   scripts/tidy.sh --all      # the whole tree
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
build=build/native
tidy=clang-tidy-14
[ -f "$build/compile_commands.json" ] || { echo "tidy: configure $build first" >&2; exit 2; }

# The files the native build compiles, relative to the top, the build's own left out.
compiled=$(python3 - "$build/compile_commands.json" "$top/" <<'PY'
import json, sys
top = sys.argv[2]
names = {e["file"][len(top):] for e in json.load(open(sys.argv[1])) if e["file"].startswith(top)}
print("\n".join(sorted(n for n in names if not n.startswith("build/"))))
PY
)

if [ "${1:-}" = "--all" ]; then
  files=$compiled
else
  base=${1:-HEAD~1}
  if ! git rev-parse -q --verify "$base^{commit}" >/dev/null 2>&1; then
    echo "tidy: no commit $base to compare with: nothing checked"
    exit 0
  fi
  changed=$(git diff --name-only --diff-filter=d "$base" -- '*.c' '*.cpp' '*.h')
  files=""
  for f in $changed; do
    case "$f" in
      *.h) files="$files $(echo "$compiled" | while read -r c; do
             grep -lF "#include \"$f\"" "$c" 2>/dev/null || true; done)" ;;
      *) echo "$compiled" | grep -qxF "$f" && files="$files $f" ;;
    esac
  done
  files=$(echo $files | tr ' ' '\n' | sort -u)
fi
[ -n "$files" ] || { echo "tidy: no compiled file changed"; exit 0; }
echo "tidy: $(echo "$files" | wc -l) files"
echo "$files" | xargs -n 4 -P "$(nproc)" "$tidy" -p "$build" --quiet 2>/dev/null
