/*
 * Maps COM<n> port names to device paths and lists the machine's ports. ComName and
 * ComNumberFromName convert between names and numbers. On Windows, ListPorts reads the SERIALCOMM
 * registry key and ResolvePort builds the native name. On POSIX, both read the folder named by
 * KX38X_PORTS when it is set, and otherwise scan /sys/class/tty and number devices with
 * SystemComNumber. A malformed name becomes -1 and so resolves to an empty path.
 */
#include "PortNames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kx38x {

std::string ComName(int number) { return "COM" + std::to_string(number); }

int ComNumberFromName(const std::string &name)
{
    // A length of 4 to 9 leaves at most six digits, so n cannot overflow int. "com12" gives 12,
    // while "COM" alone or "COMX1" gives -1.
    if (name.size() < 4 || name.size() > 9)
        return -1;
    for (int i = 0; i < 3; ++i)
        if (std::toupper(static_cast<unsigned char>(name[i])) != "COM"[i])
            return -1;
    int n = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

// Returns the number after the prefix when one to four digits follow it, else -1. With "ttyS",
// "ttyS12" gives 12, and "ttyS" or "ttyS12345" gives -1.
static int TrailingNumber(const std::string &name, const char *prefix)
{
    const size_t len = std::strlen(prefix);
    if (name.size() <= len || name.compare(0, len, prefix) != 0 || name.size() > len + 4)
        return -1;
    int n = 0;
    for (size_t i = len; i < name.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return -1;
        n = n * 10 + (name[i] - '0');
    }
    return n;
}

int SystemComNumber(const std::string &kernelName)
{
    int k;
    // Worked examples: ttyUSB2 gives 3, ttyUSB7 gives 107, ttyACM0 gives 6, ttyAMA1 gives 301 and
    // ttyS0 gives 11.
    if ((k = TrailingNumber(kernelName, "ttyUSB")) >= 0)
        return k <= 4 ? 1 + k : 100 + k;
    if ((k = TrailingNumber(kernelName, "ttyACM")) >= 0)
        return k <= 4 ? 6 + k : 200 + k;
    if ((k = TrailingNumber(kernelName, "ttyAMA")) >= 0)
        return 300 + k;
    if ((k = TrailingNumber(kernelName, "ttyS")) >= 0)
        return 11 + k;
    return -1;
}

#ifdef _WIN32

std::vector<PortEntry> ListPorts()
{
    std::vector<PortEntry> ports;
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return ports;
    for (DWORD i = 0;; ++i) {
        char valueName[256];
        BYTE data[256];
        // dataLen is one byte short of the buffer, so the terminating zero added after the read
        // always fits.
        DWORD nameLen = sizeof valueName, dataLen = sizeof data - 1, type = 0;
        if (RegEnumValueA(key, i, valueName, &nameLen, nullptr, &type, data, &dataLen) != ERROR_SUCCESS)
            break;
        if (type != REG_SZ)
            continue;
        data[dataLen] = 0;
        const std::string name(reinterpret_cast<char *>(data));
        const int n = ComNumberFromName(name);
        if (n < 0)
            continue;
        PortEntry e;
        e.number = n;
        e.name = ComName(n);
        e.device = ResolvePort(n);
        e.friendlyName = std::string("Communications Port (") + e.name + ")";
        ports.push_back(e);
    }
    RegCloseKey(key);
    std::sort(ports.begin(), ports.end(), [](const PortEntry &a, const PortEntry &b) { return a.number < b.number; });
    return ports;
}

std::string ResolvePort(int number)
{
    if (number < 0)
        return std::string();
    return number > 9 ? "\\\\.\\" + ComName(number) : ComName(number);
}

std::string ResolvePort(const std::string &comName) { return ResolvePort(ComNumberFromName(comName)); }

#else  // POSIX

// Follows symlinks to an absolute path. Returns empty when the entry dangles or cannot be
// resolved.
static std::string RealPath(const std::string &path)
{
    char buf[PATH_MAX];
    if (!realpath(path.c_str(), buf))
        return std::string();
    return buf;
}

static bool IsCharDevice(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISCHR(st.st_mode);
}

// An unset variable and an empty one both mean that no folder is used.
static const char *PortsFolder()
{
    const char *folder = std::getenv(kPortsFolderVariable);
    return folder && *folder ? folder : nullptr;
}

static std::string Description(const std::string &device)
{
    // The checks run in order, so anything under /dev/pts/ counts as virtual whatever its name.
    if (device.compare(0, 9, "/dev/pts/") == 0)
        return "Virtual serial port";
    if (device.find("ttyUSB") != std::string::npos)
        return "USB serial port";
    if (device.find("ttyACM") != std::string::npos)
        return "USB modem port";
    return "Serial port";
}

static PortEntry MakeEntry(int number, const std::string &device)
{
    PortEntry e;
    e.number = number;
    e.name = ComName(number);
    e.device = device;
    e.friendlyName = Description(device) + " (" + e.name + ") " + device;
    return e;
}

// A kernel tty is a real serial device when sysfs gives it a device link
// (the plain virtual consoles have none); an unprobed 8250 ttyS port is
// listed as well, as Qt and the system tools do.
static bool IsSerialDevice(const std::string &kernelName)
{
    struct stat st;
    const std::string sys = "/sys/class/tty/" + kernelName + "/device";
    return lstat(sys.c_str(), &st) == 0 && IsCharDevice("/dev/" + kernelName);
}

std::vector<PortEntry> ListPorts()
{
    std::vector<PortEntry> ports;
    if (const char *folder = PortsFolder()) {
        if (DIR *dir = opendir(folder)) {
            while (dirent *d = readdir(dir)) {
                const std::string name = d->d_name;
                const int n = ComNumberFromName(name);
                // ComNumberFromName also accepts "com3", but this case-sensitive check admits only
                // upper-case entries. "." and ".." fail here.
                if (n < 0 || name.compare(0, 3, "COM") != 0)
                    continue;
                const std::string device = RealPath(std::string(folder) + "/" + name);
                // Skips dangling links and entries that resolve to something other than a
                // character device.
                if (device.empty() || !IsCharDevice(device))
                    continue;
                ports.push_back(MakeEntry(n, device));
            }
            closedir(dir);
        }
    } else if (DIR *dir = opendir("/sys/class/tty")) {
        while (dirent *d = readdir(dir)) {
            const std::string name = d->d_name;
            const int n = SystemComNumber(name);
            if (n < 0 || !IsSerialDevice(name))
                continue;
            ports.push_back(MakeEntry(n, "/dev/" + name));
        }
        closedir(dir);
    }
    // Entries are sorted by number. Repeated numbers, such as from "COM03" and "COM3", are all
    // kept.
    std::sort(ports.begin(), ports.end(), [](const PortEntry &a, const PortEntry &b) { return a.number < b.number; });
    return ports;
}

std::string ResolvePort(int number)
{
    if (number < 0)
        return std::string();
    // When the folder is set, only its entry counts and system devices are never consulted.
    if (const char *folder = PortsFolder()) {
        const std::string device = RealPath(std::string(folder) + "/" + ComName(number));
        return !device.empty() && IsCharDevice(device) ? device : std::string();
    }
    // Otherwise the full scan runs on every call, and the first entry with the number wins.
    for (const PortEntry &e : ListPorts())
        if (e.number == number)
            return e.device;
    return std::string();
}

std::string ResolvePort(const std::string &comName) { return ResolvePort(ComNumberFromName(comName)); }

#endif

}  // namespace kx38x
