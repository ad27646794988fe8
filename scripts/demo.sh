#!/usr/bin/env bash
# Installs the dependencies, builds, and runs the saver on the bundled demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
scripts/run-demo.sh "$@"
