#!/usr/bin/env bash
# Style checks:
#  1. format: every C++ file under src, tests, bench and fuzz is as .clang-format writes it
#     (clang-format --dry-run --Werror);
#  2. tidy: clang-tidy (.clang-tidy) over the engine folders (src/platform, frames, effects,
#     control, without their qt/ parts) finds nothing beyond scripts/clang-tidy-baseline.txt.
#     Findings are compared without line numbers, as "count file: message [check]", so edits
#     elsewhere in a file do not count as new findings; a fixed finding is simply gone.
# Usage: scripts/check-style.sh [format|tidy] [--update-baseline]
#   BUILD_DIR: a configured build with compile_commands.json (default build; configured here
#   when missing). The whole tidy pass takes about four minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${BUILD_DIR:-build}
baseline=scripts/clang-tidy-baseline.txt
what=all
update=0
for arg in "$@"; do
  case "$arg" in
    format|tidy) what=$arg ;;
    --update-baseline) update=1 ;;
    *) echo "usage: $0 [format|tidy] [--update-baseline]" >&2; exit 2 ;;
  esac
done
status=0

if [[ $what != tidy ]]; then
  echo "== clang-format"
  if git ls-files -z 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' \
      'fuzz/*.cpp' 'fuzz/*.h' | xargs -0 clang-format --dry-run --Werror 2>/tmp/check-style-format.$$; then
    echo "formatted"
  else
    grep -E '^[^ ].*(error|warning):' /tmp/check-style-format.$$ | cut -d: -f1 | sort -u |
      sed 's/^/not formatted: /'
    status=1
  fi
  rm -f /tmp/check-style-format.$$
fi

if [[ $what != format ]]; then
  echo "== clang-tidy"
  if [[ ! -f $build_dir/compile_commands.json ]]; then
    cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=Release >/dev/null
  fi
  found=$(mktemp)
  # The compile commands are gcc's: clang does not know some of its warning options.
  git ls-files -z 'src/platform/*.cpp' 'src/frames/*.cpp' 'src/effects/*.cpp' 'src/control/*.cpp' |
    grep -zv '/qt/' |
    xargs -0 -P2 -n1 clang-tidy -p "$build_dir" --quiet --extra-arg=-Wno-unknown-warning-option \
      2>/dev/null |
    grep -E '^/.*: (warning|error): ' |
    sed -E "s|^$PWD/||; s|^([^:]+):[0-9]+:[0-9]+: (warning\|error): |\1: |" |
    sort | uniq -c | sed -E 's/^ +//' | sort -k2 >"$found" || true
  if [[ $update == 1 ]]; then
    cp "$found" "$baseline"
    echo "baseline written: $(wc -l <"$baseline") findings"
  else
    touch "$baseline"
    new=$(comm -23 <(sort "$found") <(sort "$baseline"))
    if [[ -n $new ]]; then
      echo "new clang-tidy findings (count file: message [check]):"
      echo "$new"
      status=1
    else
      echo "no new findings ($(wc -l <"$found") known)"
    fi
  fi
  rm -f "$found"
fi
exit $status
