#!/usr/bin/env bash
# Installs what is missing, builds, and starts WinKX380. Without a probe
# attached (no USB serial adapter and KX38X_PORTS not set) it first starts
# the virtual probe on COM1 so that the program has something to talk to.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh
bin="$PWD/${KX38X_BUILD_DIR:-build}/bin"

sim_pid=""
sim_ports=""
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  [ -n "$sim_ports" ] && rm -rf "$sim_ports" || true
}
trap cleanup EXIT

if [ -z "${KX38X_PORTS:-}" ] && ! ls /dev/ttyUSB* /dev/ttyACM* >/dev/null 2>&1; then
  export KX38X_PORTS="${XDG_RUNTIME_DIR:-/tmp}/kx38x-ports-$$"
  mkdir -p "$KX38X_PORTS"
  sim_ports="$KX38X_PORTS"
  "$bin/kx38x-probesim" --folder "$KX38X_PORTS" --com 1 --varying &
  sim_pid=$!
  for _ in $(seq 50); do [ -e "$KX38X_PORTS/COM1" ] && break; sleep 0.1; done
  echo "Virtual probe on COM1 ($KX38X_PORTS)"
fi

# The program keeps Param.dat and its text files in the working directory.
workdir="${KX38X_WORKDIR:-$PWD/work}"
mkdir -p "$workdir"
cd "$workdir"
"$bin/WinKX380" "$@"
