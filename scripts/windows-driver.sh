#!/usr/bin/env bash
# The Windows build of the driver library, proven under Wine:
#  1. cross-builds TVX_KX38X.dll and its C test programs with mingw-w64
#     (x86_64, runtime linked in statically);
#  2. checks with objdump that the DLL exports exactly the 15 functions at
#     ordinals 1..15 and imports only Windows system DLLs;
#  3. runs the C tests under wine64 against the virtual probe, with COM1
#     mapped to the probe's pseudo-terminal in Wine's registry.
# Installs mingw-w64 and wine64 when missing. Exits non-zero on any failure;
# the last line is the summary.
#
# Environment: KX38X_WINDOWS_BUILD_DIR (default build-windows),
# KX38X_WINDOWS_SKIP_WINE=1 to stop after step 2.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build="${KX38X_WINDOWS_BUILD_DIR:-build-windows}"
cross="$build/cross"
host="$build/host"
triplet=x86_64-w64-mingw32
step="setup"
summary_done=0
work=""
sim_pid=""

say() { echo "windows-driver: $*"; }

stop_wine() {
    if [ -n "${wineserver:-}" ] && [ -n "$work" ] && [ -d "$work/prefix" ]; then
        WINEPREFIX="$work/prefix" timeout 20 "$wineserver" -k 2>/dev/null || true
        WINEPREFIX="$work/prefix" timeout 20 "$wineserver" -w 2>/dev/null || true
    fi
}

stop_probe() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
        sim_pid=""
    fi
}

# Wine goes first: its server holds the probe's pseudo-terminal, and a hang-up
# from a closing probe makes it dump its object table.
finish() {
    local rc=$?
    stop_wine
    stop_probe
    [ -n "$work" ] && rm -rf "$work"
    if [ "$summary_done" -eq 0 ]; then
        echo "windows-driver: FAILED at step: $step (exit $rc)"
        [ "$rc" -eq 0 ] && rc=1
    fi
    exit "$rc"
}
trap finish EXIT
trap 'exit 130' INT TERM

fail() {
    say "error: $*" >&2
    exit 1
}

# --- tools -----------------------------------------------------------------
find_wine_tools() {
    wine=$(command -v wine64 || true)
    [ -z "$wine" ] && [ -x /usr/lib/wine/wine64 ] && wine=/usr/lib/wine/wine64
    wineserver=$(command -v wineserver || true)
    [ -z "$wineserver" ] && [ -x /usr/lib/wine/wineserver64 ] && wineserver=/usr/lib/wine/wineserver64
    [ -n "$wine" ] && [ -n "$wineserver" ]
}

step="installing mingw-w64 and wine64"
need=()
command -v $triplet-g++-posix >/dev/null || command -v $triplet-g++ >/dev/null || need+=(g++-mingw-w64-x86-64-posix)
command -v $triplet-objdump >/dev/null || need+=(binutils-mingw-w64-x86-64)
if [ "${KX38X_WINDOWS_SKIP_WINE:-0}" != 1 ] && ! find_wine_tools; then
    need+=(wine64)
fi
if [ ${#need[@]} -gt 0 ]; then
    say "installing ${need[*]}"
    KX38X_EXTRA_PACKAGES="${need[*]}" scripts/install-deps.sh
fi
objdump=$(command -v $triplet-objdump) || fail "$triplet-objdump not found"

# --- 1. cross build ----------------------------------------------------------
step="cross build"
cmake -S . -B "$cross" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DKX38X_BUILD_GUI=OFF >"$build.cross-configure.log" 2>&1 ||
    { cat "$build.cross-configure.log"; fail "configuring the cross build failed"; }
rm -f "$build.cross-configure.log"
cmake --build "$cross" -j"$(nproc)" --target TVX_KX38X test_driver_win32 test_driver_c_win32
dll="$cross/bin/TVX_KX38X.dll"
[ -f "$dll" ] || fail "$dll was not built"
say "built $dll"

# --- 2. exports and imports ----------------------------------------------------
step="export and import check of TVX_KX38X.dll"
# The names in ordinal order.
expected=(TVX_CreateProbe TVX_RemoveProbe TVX_Firmware TVX_ProbeName TVX_Model TVX_CalibrationDate
    TVX_ReadBattery TVX_ReadTemperature TVX_SerialNumber TVX_SetFrequency TVX_SetFilter TVX_SetTimeout
    TVX_SetAutoOffTime TVX_ReadTotalField TVX_ReadAxisField)

# Prints "ordinal name" for every exported name, "ordinal -" for every
# address-table entry, "base N" and "rva ordinal address" lines.
export_table() {
    "$objdump" -p "$1" | awk '
        /^Export Address Table -- Ordinal Base/ { base = $NF; print "base", base; mode = "eat"; next }
        /^\[Ordinal\/Name Pointer\] Table/ { mode = "names"; next }
        mode == "eat" && /^\t\[ *[0-9]+\]/ {
            line = $0; gsub(/[][+]/, " ", line); split(line, f, " ")
            # f: index "base" ordinal rva ...
            print "rva", f[3], f[4]; next
        }
        mode == "names" && /^\t\[ *[0-9]+\] / {
            line = $0; gsub(/[][]/, " ", line); split(line, f, " ")
            print "name", f[1] + base, f[2]; next
        }
        mode != "" && /^[^\t]/ { mode = "" }
    '
}

check_exports() {
    local table problems=0 i ordinal name
    table=$(export_table "$1")
    [ "$(awk '$1 == "base" { print $2 }' <<<"$table")" = 1 ] || { say "ordinal base is not 1"; problems=1; }
    local names rvas
    names=$(awk '$1 == "name" { print $2, $3 }' <<<"$table" | sort -n)
    rvas=$(awk '$1 == "rva" { print $2, $3 }' <<<"$table" | sort -n)
    local want=""
    for i in "${!expected[@]}"; do want+="$((i + 1)) ${expected[$i]}"$'\n'; done
    if [ "$names" != "${want%$'\n'}" ]; then
        say "exported names (ordinal name):"; echo "$names"
        say "expected:"; printf '%s' "$want"
        problems=1
    fi
    if [ "$(awk '{ print $1 }' <<<"$rvas" | tr '\n' ' ')" != "$(seq -s ' ' 1 15) " ]; then
        say "export address table has other ordinals than 1..15:"; echo "$rvas"
        problems=1
    fi
    # TVX_ProbeName and TVX_Model are one routine under two names.
    local rva4 rva5
    rva4=$(awk '$1 == 4 { print $2 }' <<<"$rvas")
    rva5=$(awk '$1 == 5 { print $2 }' <<<"$rvas")
    if [ -z "$rva4" ] || [ "$rva4" != "$rva5" ]; then
        say "ordinals 4 and 5 are not the same routine ($rva4, $rva5)"
        problems=1
    fi
    return $problems
}

# Windows' own DLLs only (and the given ones): no C/C++ runtime or thread
# DLL to ship.
check_imports() {
    local dlls bad allowed="kernel32|advapi32|user32|gdi32|ntdll|msvcrt|ucrtbase|ws2_32|setupapi|shell32|ole32|api-ms-win-[a-z0-9-]+"
    [ $# -gt 1 ] && allowed+="|$2"
    dlls=$("$objdump" -p "$1" | awk '/DLL Name:/ { print $3 }')
    bad=$(grep -viE "^($allowed)\.dll$" <<<"$dlls" || true)
    if [ -n "$bad" ]; then
        say "$1 imports non-system DLLs: $(tr '\n' ' ' <<<"$bad")"
        return 1
    fi
    say "$(basename "$1") imports: $(tr '\n' ' ' <<<"$dlls")"
}

check_exports "$dll" || fail "TVX_KX38X.dll does not export exactly the 15 functions at ordinals 1..15"
say "TVX_KX38X.dll exports exactly the 15 functions at ordinals 1..15"
check_imports "$dll" || fail "TVX_KX38X.dll needs non-system DLLs"
for exe in "$cross"/bin/test_driver_win32.exe "$cross"/bin/test_driver_c_win32.exe; do
    check_imports "$exe" TVX_KX38X || fail "$(basename "$exe") needs non-system DLLs"
done

if [ "${KX38X_WINDOWS_SKIP_WINE:-0}" = 1 ]; then
    summary_done=1
    say "PASSED: DLL built and checked (Wine run skipped by KX38X_WINDOWS_SKIP_WINE)"
    exit 0
fi

# --- 3. under Wine against the virtual probe -------------------------------------
step="host build of the virtual probe"
# The main build (test.sh, run.sh) already has it; otherwise a small host
# build of just the probe.
main_build="${KX38X_BUILD_DIR:-build}"
if [ -f "$main_build/CMakeCache.txt" ]; then
    host="$main_build"
else
    cmake -S . -B "$host" -DKX38X_BUILD_GUI=OFF >"$build.host-configure.log" 2>&1 ||
        { cat "$build.host-configure.log"; fail "configuring the host build failed"; }
    rm -f "$build.host-configure.log"
fi
cmake --build "$host" -j"$(nproc)" --target kx38x-probesim
probesim="$host/bin/kx38x-probesim"

step="Wine prefix"
find_wine_tools || fail "wine64 or wineserver not found"
work=$(mktemp -d "${TMPDIR:-/tmp}/kx38x-wine.XXXXXX")
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$work/ports"
# The first start creates the prefix (tens of seconds).
timeout 300 "$wine" cmd /c exit >"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log"; fail "wine64 could not create its prefix"; }
timeout 120 "$wineserver" -w || fail "wineserver did not stop after the prefix was made"

step="virtual probe"
# Replies leave at once: a reply longer than the driver reads (the
# 383-byte block, read as 382) must be wholly in when the next exchange
# purges, as it is with a USB adapter that delivers it in one burst.
"$probesim" --folder "$work/ports" --com 1 --no-pacing --wire-log "$work/wire.log" >"$work/probesim.out" 2>&1 &
sim_pid=$!
pty=""
for _ in $(seq 1 100); do
    pty=$(sed -n 's/^kx38x-probesim: COM1 -> //p' "$work/probesim.out")
    [ -n "$pty" ] && break
    kill -0 "$sim_pid" 2>/dev/null || break
    sleep 0.1
done
[ -n "$pty" ] || { cat "$work/probesim.out"; fail "the virtual probe did not start"; }
say "virtual probe on $pty"

step="mapping COM1 in Wine"
# Wine rebuilds dosdevices/com1 from this key when its server starts.
timeout 60 "$wine" reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$pty" /f >"$work/reg.log" 2>&1 ||
    { cat "$work/reg.log"; fail "reg add of COM1 failed"; }
timeout 60 "$wineserver" -w || fail "wineserver did not stop after the registry change"

step="C binding test under Wine"
# (inside `if`, so that a failure reaches the message instead of ending the
# script under `set -e`)
if ! (cd "$cross/bin" && timeout 180 "$wine" test_driver_c_win32.exe) | tee "$work/c.out"; then
    fail "test_driver_c_win32.exe failed"
fi

step="driver test on COM1 under Wine"
if ! (cd "$cross/bin" && timeout 240 "$wine" test_driver_win32.exe COM1 COM250) | tee "$work/com.out"; then
    say "virtual probe saw:"
    cat "$work/wire.log" 2>/dev/null
    fail "test_driver_win32.exe failed"
fi

# The frames must reach the probe byte for byte through WriteFile.
step="wire log of the virtual probe"
stop_wine
stop_probe
for frame in '#00?v*' '#00?P*' '#00?b*' '#00?T*' '#00k 5000*' '#00f3*' '#00e 60*'; do
    grep -qF " $frame" "$work/wire.log" || { cat "$work/wire.log"; fail "the probe never received $frame"; }
done
grep -qF '#00k 10000000*' "$work/wire.log" && fail "an out-of-range frequency was sent"

summary_done=1
say "PASSED: TVX_KX38X.dll built, 15 exports checked, C tests passed under Wine on COM1 -> $pty"
