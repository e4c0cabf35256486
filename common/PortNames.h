// COM<n> port names for every program of the KX38x software.
//
// A port is always called "COM<n>" in the user interface, in Param.dat and
// on command lines. This module maps those names to the device that is
// really opened:
//  - Windows: the native name ("COMn", "\\.\COMn" for n > 9).
//  - POSIX: when the environment variable KX38X_PORTS names a folder, each
//    entry "COM<n>" in it (a symlink to a device, or a device node) is port
//    COMn. Without it, the system's serial devices get fixed numbers from
//    their kernel names (see SystemComNumber).
// Every program opens the resolved device path, so that all of them take
// the same lock for the same device.
#pragma once

#include <string>
#include <vector>

namespace kx38x {

struct PortEntry {
    int number = -1;           // n of COM<n>
    std::string name;          // "COM<n>"
    std::string device;        // the path to open (symlinks followed); Windows: "\\.\COMn"
    std::string friendlyName;  // description + " (COM<n>)" [+ " " + device on POSIX]
};

// "COM" + n.
std::string ComName(int number);

// n for a text that is exactly "COM<n>" (case-insensitive, n >= 0), else -1.
int ComNumberFromName(const std::string &name);

// The environment variable that names the folder of COM<n> entries.
constexpr const char *kPortsFolderVariable = "KX38X_PORTS";

// The COM number that the system device with this kernel name gets when
// KX38X_PORTS is not set, or -1 when it gets none:
//   ttyUSB0..4 -> COM1..COM5,   ttyACM0..4 -> COM6..COM10,
//   ttyS<k>    -> COM<11+k>,    ttyUSB<k>, k >= 5 -> COM<100+k>,
//   ttyACM<k>, k >= 5 -> COM<200+k>,  ttyAMA<k> -> COM<300+k>.
int SystemComNumber(const std::string &kernelName);

// Every port the machine has, sorted by number.
std::vector<PortEntry> ListPorts();

// The device path to open for a port, or "" when no such port exists.
std::string ResolvePort(const std::string &comName);

// Same, by number.
std::string ResolvePort(int number);

}  // namespace kx38x
