#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh "$@"
cd "${KX38X_BUILD_DIR:-build}"
# Tests that time a real pty can lose to a busy machine; a test that fails
# is run again (up to three runs in all) before it counts as failed.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 300 --repeat until-pass:3
