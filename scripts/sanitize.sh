#!/usr/bin/env bash
# Builds everything with AddressSanitizer + UndefinedBehaviorSanitizer into build-asan/
# and runs the whole test suite under them; then builds the driver library and its
# tests with ThreadSanitizer into build-tsan/ and runs those. Fails on any test
# failure or sanitizer report. `scripts/sanitize.sh address` or `... thread` runs
# one of the two passes only.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
passes="${1:-address thread}"
jobs="${KX38X_JOBS:-$(nproc)}"
start=$(date +%s)
supp="$root/tests/sanitizer"
export QT_QPA_PLATFORM=offscreen
status=0

# Runs ctest in build dir $1 with the arguments after it; reports go to files in
# $logdir (one per process) so that reports of child processes and of tests whose
# output ctest does not show are seen too. Any report fails the pass.
run_checked() {
  local dir="$1"
  shift
  (cd "$dir" && ctest --output-on-failure -j"$jobs" "$@" ${KX38X_CTEST_ARGS:-}) || status=1
  local reports
  reports=$(find "$logdir" -type f -size +0 | sort)
  if [ -n "$reports" ]; then
    echo "=== sanitizer reports ==="
    for f in $reports; do echo "--- $f"; cat "$f"; done
    status=1
  fi
  rm -rf "$logdir"
}

if [[ " $passes " == *" address "* ]]; then
  dir="${KX38X_ASAN_DIR:-build-asan}"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX38X_SANITIZE=ON >/dev/null
  cmake --build "$dir" -j"$jobs"

  # Sanitized code runs several times slower: stretch every test's time limit
  # (in the generated test lists of this build dir only).
  factor="${KX38X_ASAN_TIMEOUT_FACTOR:-4}"
  # A marker line keeps a list that cmake did not write again from being
  # stretched twice.
  find "$dir" \( -name CTestTestfile.cmake -o -name '*_tests.cmake' \) -print0 |
    xargs -0 -r grep -L -Z '^# kx38x: time limits stretched' |
    xargs -0 -r perl -pi -e 's/TIMEOUT "?(\d+)"?/"TIMEOUT \"" . ($1 * '"$factor"') . "\""/ge;
                             $_ .= "# kx38x: time limits stretched\n" if eof' || true

  logdir="$(mktemp -d "${TMPDIR:-/tmp}/kx38x-asan.XXXXXX")"
  # Tests run some programs as an unprivileged user: their reports land here too.
  chmod 1777 "$logdir"
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1:log_path=$logdir/asan"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp:log_path=$logdir/ubsan"
  export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  # As in test.sh, a failing test runs again (three runs in all): tests that time
  # a real pty can lose to a loaded machine. A sanitizer report of any run still
  # fails the script.
  run_checked "$dir" --repeat until-pass:3
fi

if [[ " $passes " == *" thread "* ]]; then
  dir="${KX38X_TSAN_DIR:-build-tsan}"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX38X_SANITIZE_THREAD=ON >/dev/null
  cmake --build "$dir" -j"$jobs" --target test_driver test_driver_c

  logdir="$(mktemp -d "${TMPDIR:-/tmp}/kx38x-tsan.XXXXXX")"
  # io_sync=0: reads and writes on the serial lines order nothing between the
  # library's threads, so the sanitizer must not take them for synchronisation
  # (it would hide most races).
  export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:io_sync=0:log_path=$logdir/tsan"
  run_checked "$dir" -R '^driver\.' --timeout 240
fi

echo "sanitize.sh: $([ $status = 0 ] && echo clean || echo FAILED) in $(( $(date +%s) - start )) s"
exit $status
