#!/usr/bin/env bash
# Installs everything the saver needs to build, run and test on Debian 12.
# Usage: scripts/install-deps.sh [--bench]   (--bench adds the tools the benchmarks compare
# against, and perf for scripts/bench-saver-cpu.sh --perf; the picture benchmark's real
# photographs are mate-backgrounds' wallpapers, installed for the demo)
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev clang-format clang-tidy
  # engine
  libpixman-1-dev libjpeg62-turbo-dev libgif-dev libwebp-dev libpng-dev
  # front end
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libxcb1-dev fonts-dejavu-core
  # music
  libmpg123-dev mpg123 libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-pulseaudio
  # music tests: a private sound server, its recorder, and the tools that make test tracks
  pulseaudio pulseaudio-utils sox libsox-fmt-all lame
  # tool, tests and benchmarks
  libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev python3 desktop-file-utils man-db groff-base
  # tests on a real X server: the server, RandR monitors and resources, input, screenshots
  xvfb x11-xserver-utils xdotool x11-apps python3-xlib
  # the demo: real photographs, recorded with Pillow on a machine without a display
  mate-backgrounds python3-pil
)
if [[ "${1:-}" == "--bench" ]]; then
  packages+=(libjpeg-turbo-progs libvips-tools hyperfine ffmpeg linux-perf)
fi

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update
"${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends "${packages[@]}"
