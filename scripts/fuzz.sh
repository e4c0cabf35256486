#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# KX38X_FUZZ_SECONDS (default 60) on a copy of its seed corpus, so the repo
# stays as it is. Prints executions and the outcome per target; any crash,
# leak or sanitizer report fails. Crash inputs are kept in build-fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
dir="${KX38X_FUZZ_DIR:-build-fuzz}"
seconds="${KX38X_FUZZ_SECONDS:-60}"
jobs="${KX38X_JOBS:-$(nproc)}"
start=$(date +%s)

CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX38X_FUZZ=ON >/dev/null
mapfile -t targets < <(awk 'NF {print $1}' "$dir/fuzz-targets.txt")
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets" >&2; exit 1; }
cmake --build "$dir" -j"$jobs" --target "${targets[@]}"

supp="$root/tests/sanitizer"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

work="$(mktemp -d "${TMPDIR:-/tmp}/kx38x-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
artifacts="$root/$dir/artifacts"
mkdir -p "$artifacts"
status=0
summary=""
while read -r name corpus; do
  [ -n "$name" ] || continue
  mkdir -p "$work/$name"
  [ -d "$corpus" ] && cp -r "$corpus/." "$work/$name/"
  log="$work/$name.log"
  t0=$(date +%s)
  mkdir -p "$work/run-$name"
  # From a scratch working directory: the programs' code writes its files there.
  if (cd "$work/run-$name" && "$root/$dir/bin/$name" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=4096 -max_len=4096 \
       -print_final_stats=1 -artifact_prefix="$artifacts/$name-" "$work/$name" >"$log" 2>&1); then
    outcome="ok"
  else
    outcome="CRASHED"
    status=1
    tail -n 80 "$log"
  fi
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  line=$(printf '%-24s executions %-10s %s (%d s)' "$name" "${execs:-?}" "$outcome" $(( $(date +%s) - t0 )))
  echo "$line"
  summary+="$line"$'\n'
done < "$dir/fuzz-targets.txt"

echo "=== fuzz summary ==="
printf '%s' "$summary"
echo "fuzz.sh: $([ $status = 0 ] && echo clean || echo FAILED) in $(( $(date +%s) - start )) s"
exit $status
