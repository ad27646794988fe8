#!/usr/bin/env bash
# Builds every fuzzer with clang under ASan + UBSan and runs each for FUZZ_SECONDS (default 45),
# from its seeds only. A crash fails the run; so does a fuzzer that reaches less than half the
# edges ("cov:") recorded for it in fuzz/coverage-baseline.txt: a sign that it went blind (its
# library built without coverage, or its seeds lost). FUZZ_BASELINE_OUT=FILE writes the edges
# this run reached in the baseline's format.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
build_dir=build-fuzz
baseline=fuzz/coverage-baseline.txt
CC=clang CXX=clang++ BUILD_DIR=$build_dir BUILD_TYPE=RelWithDebInfo scripts/build.sh \
  -DIMAGESAVER_FUZZ=ON -DIMAGESAVER_SANITIZE=address,undefined -DIMAGESAVER_TESTS=OFF \
  -DIMAGESAVER_BENCH=OFF -DIMAGESAVER_GUI=OFF
shopt -s nullglob
fuzzers=("$build_dir"/fuzz/*/fuzz_*)
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "no fuzzers built"; exit 1; }

expected() { [[ -f $baseline ]] && awk -v t="$1" '$1 == t { print $2 }' "$baseline" || true; }

failed=0
report=()
for f in "${fuzzers[@]}"; do
  [[ -x $f ]] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  log=$(mktemp)
  echo "-- fuzz_$name for ${seconds}s"
  status=0
  FUZZ_NO_BUILD=1 FUZZ_CORPUS_DIR=$work fuzz/run "$name" "$seconds" >"$log" 2>&1 || status=$?
  tail -n 12 "$log"
  edges=$(grep -o 'cov: [0-9]*' "$log" | tail -n 1 | cut -d' ' -f2 || true)
  rm -rf "$work" "$log"
  if [[ $status -ne 0 ]]; then
    echo "fuzz_$name failed (exit $status)"
    exit "$status"
  fi
  base=$(expected "$name")
  line="$name ${edges:-0}"
  if [[ -z $base ]]; then
    line+=" (no baseline)"
  elif (( ${edges:-0} * 2 < base )); then
    line+=" BELOW HALF OF BASELINE $base"
    failed=1
  else
    line+=" (baseline $base)"
  fi
  report+=("$line")
done

echo "-- edges reached (cov:) in ${seconds}s per fuzzer"
printf '%s\n' "${report[@]}"
if [[ -n ${FUZZ_BASELINE_OUT:-} ]]; then
  { echo "# Edges (libFuzzer's cov:) each fuzzer reached in CI's bounded run: scripts/ci-fuzz.sh, ${seconds} s per"
    echo "# target from its seeds. CI fails a target that reaches less than half of this."
    echo "# Refresh: FUZZ_BASELINE_OUT=fuzz/coverage-baseline.txt scripts/ci-fuzz.sh"
    printf '%s\n' "${report[@]}" | awk '{ print $1, $2 }'; } >"$FUZZ_BASELINE_OUT"
fi
[[ $failed -eq 0 ]] || { echo "fuzzers: coverage fell below half of fuzz/coverage-baseline.txt"; exit 1; }
echo "fuzzers: no crash"
