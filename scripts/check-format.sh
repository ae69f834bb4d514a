#!/usr/bin/env bash
# Fails, naming the files, when a C++ source differs from the project's .clang-format.
set -uo pipefail
cd "$(dirname "$0")/.."
unformatted=()
while IFS= read -r -d '' source; do
  clang-format --dry-run --Werror "$source" >/dev/null 2>&1 || unformatted+=("$source")
done < <(find . -path './build*' -prune -o -path './.git' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ ${#unformatted[@]} -ne 0 ]; then
  echo "not formatted (run clang-format -i on them):"
  printf '  %s\n' "${unformatted[@]}"
  exit 1
fi
