#!/usr/bin/env bash
# Installs the dependencies, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh -DIMAGESAVER_WERROR=ON
ctest --test-dir "${BUILD_DIR:-build}" --output-on-failure -j2
