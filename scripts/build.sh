#!/usr/bin/env bash
# Configures and builds everything into build/ (extra cmake options may follow).
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${KX38X_BUILD_DIR:-build}"
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
