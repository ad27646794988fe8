#!/usr/bin/env bash
# The threaded tests under ThreadSanitizer: the animation worker loop, the hand-over channel,
# stopping, destroying and switching Manual while the worker runs; pictures loaded on their own
# threads (the prefetch's hand-over, abandoning and destroying it during a load); the band pool
# that composes a frame's rows in parallel, alone and under every style's frames; the decoder
# library's playing thread. Only the targets those tests need are built, so this stays a few
# minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${TSAN_BUILD_DIR:-build-tsan}
cmake -G Ninja -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DIMAGESAVER_WERROR=ON \
  -DIMAGESAVER_SANITIZE=thread -DIMAGESAVER_BENCH=OFF -DIMAGESAVER_FUZZ=OFF >/dev/null
ninja -C "$build_dir" -j2 control_animation_test control_loading_test mpegdll_test \
  platform_tests frames_tests
# Kernels with a large mmap randomisation break ThreadSanitizer's memory layout; run without
# address-space randomisation when setarch can switch it off.
run=()
if setarch "$(uname -m)" -R true 2>/dev/null; then run=(setarch "$(uname -m)" -R); fi
for test in control_animation_test control_loading_test; do
  TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
    "${run[@]}" "$build_dir/tests/control/$test" --gtest_repeat=3 --gtest_brief=1
done
# The decoder library's playing thread against its caller (WAV output, stream callbacks).
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "${run[@]}" "$build_dir/tests/mpegdll/mpegdll_test" --gtest_repeat=2 --gtest_brief=1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "${run[@]}" "$build_dir/tests/platform/platform_tests" --gtest_filter='*BandPool*' \
  --gtest_repeat=3 --gtest_brief=1
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" \
  "${run[@]}" "$build_dir/tests/frames/frames_tests" --gtest_filter='*FrameMemory*' \
  --gtest_brief=1
