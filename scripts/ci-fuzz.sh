#!/usr/bin/env bash
# Builds every fuzzer with clang under ASan + UBSan and runs each for FUZZ_SECONDS (default 45).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
build_dir=build-fuzz
CC=clang CXX=clang++ BUILD_DIR=$build_dir BUILD_TYPE=RelWithDebInfo scripts/build.sh \
  -DIMAGESAVER_FUZZ=ON -DIMAGESAVER_SANITIZE=address,undefined -DIMAGESAVER_TESTS=OFF \
  -DIMAGESAVER_BENCH=OFF -DIMAGESAVER_GUI=OFF
shopt -s nullglob
fuzzers=("$build_dir"/fuzz/*/fuzz_*)
[[ ${#fuzzers[@]} -gt 0 ]] || { echo "no fuzzers built"; exit 0; }
for f in "${fuzzers[@]}"; do
  [[ -x $f ]] || continue
  name=$(basename "$f"); name=${name#fuzz_}
  work=$(mktemp -d)
  seeds=()
  [[ -d fuzz/corpus/$name ]] && seeds=(fuzz/corpus/"$name")
  echo "-- fuzz_$name for ${seconds}s"
  "$f" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
    "$work" "${seeds[@]}" 2>&1 | tail -n 12
  rm -rf "$work"
done
echo "fuzzers: no crash"
