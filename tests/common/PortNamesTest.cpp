/*
 * Checks how COM-style names map to serial devices: parsing COM<n>, numbering kernel tty names,
 * and listing and resolving COM<n> symlinks in a folder named by an environment variable.
 * PortsFolder points that variable at a new temporary folder and restores it when it goes out of
 * scope. Pty provides real terminal devices for the links to point at. Each test therefore builds
 * its own port set and lists or resolves it while the folder object is alive.
 */
#include "PortNames.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <pty.h>
#include <string>
#include <unistd.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace kx38x;

namespace {

// A temporary KX38X_PORTS folder, removed (and the variable restored) at the end.
class PortsFolder {
public:
    PortsFolder()
    {
        // mkdtemp replaces the XXXXXX in place, so the template must be a writable array.
        char tmpl[] = "/tmp/kx38x-ports-XXXXXX";
        path_ = mkdtemp(tmpl);
        const char *old = std::getenv(kPortsFolderVariable);
        // Whether the variable was set is kept apart from its text, so the destructor can tell
        // restoring from unsetting.
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        setenv(kPortsFolderVariable, path_.c_str(), 1);
    }
    ~PortsFolder()
    {
        if (hadOld_)
            setenv(kPortsFolderVariable, old_.c_str(), 1);
        else
            unsetenv(kPortsFolderVariable);
        // remove_all deletes the links themselves, not the devices they point at.
        fs::remove_all(path_);
    }
    const std::string &path() const { return path_; }
    void link(const std::string &name, const std::string &target) { fs::create_symlink(target, path_ + "/" + name); }

private:
    std::string path_, old_;
    bool hadOld_ = false;
};

// A pty whose slave stands in for a serial device.
struct Pty {
    int master = -1, slave = -1;
    std::string slavePath;
    Pty()
    {
        char name[256];
        // On failure slavePath stays empty, which each test asserts against before linking.
        if (openpty(&master, &slave, name, nullptr, nullptr) == 0)
            slavePath = name;
    }
    ~Pty()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }
};

}  // namespace

TEST(PortNames, ComNumberFromName)
{
    // A name is only COM, in any letter case, followed by digits alone. Spaces, suffixes, prefixes
    // or no digits give -1, and COM0 gives 0.
    const struct {
        const char *name;
        int number;
    } cases[] = {
        {"COM1", 1}, {"COM12", 12}, {"com3", 3}, {"COM0", 0}, {"COM", -1},
        {"COM1a", -1}, {"XCOM1", -1}, {"COM 1", -1}, {"", -1}, {"COM123456", 123456},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ComNumberFromName(c.name), c.number) << c.name;
    EXPECT_EQ(ComName(7), "COM7");
}

TEST(PortNames, SystemNumbering)
{
    // The numbers are in separate ranges per driver. In the rows shown, ttyUSB5 gives 100 + 5 =
    // 105, ttyACM7 gives 200 + 7 = 207, and ttyS3 gives 11 + 3 = 14. Names without a recognised
    // prefix and trailing number give -1.
    const struct {
        const char *kernelName;
        int number;
    } cases[] = {
        {"ttyUSB0", 1}, {"ttyUSB4", 5}, {"ttyUSB5", 105}, {"ttyACM0", 6}, {"ttyACM4", 10},
        {"ttyACM7", 207}, {"ttyS0", 11}, {"ttyS3", 14}, {"ttyAMA0", 300},
        {"tty0", -1}, {"ttyUSB", -1}, {"ttyUSBx", -1}, {"pts", -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SystemComNumber(c.kernelName), c.number) << c.kernelName;
}

TEST(PortNames, FolderMapsComEntriesToDevices)
{
    PortsFolder folder;
    Pty a, b;
    ASSERT_FALSE(a.slavePath.empty());
    ASSERT_FALSE(b.slavePath.empty());
    folder.link("COM3", a.slavePath);
    folder.link("COM10", b.slavePath);
    folder.link("COM5", folder.path() + "/missing");  // dangling: no port
    folder.link("notaport", a.slavePath);             // not COM<n>: ignored
    folder.link("COM7", "/etc/hostname");              // not a device: ignored

    const std::vector<PortEntry> ports = ListPorts();
    // Only the two links to live devices are listed, ordered by number, so 3 comes before 10 even
    // though "COM10" sorts first as text.
    ASSERT_EQ(ports.size(), 2u);
    EXPECT_EQ(ports[0].number, 3);
    EXPECT_EQ(ports[0].name, "COM3");
    // The device is the link's canonical target, with symlinks resolved.
    EXPECT_EQ(ports[0].device, fs::canonical(a.slavePath).string());
    EXPECT_NE(ports[0].friendlyName.find(" (COM3)"), std::string::npos);
    EXPECT_NE(ports[0].friendlyName.find(ports[0].device), std::string::npos);
    EXPECT_EQ(ports[1].number, 10);

    EXPECT_EQ(ResolvePort("COM3"), fs::canonical(a.slavePath).string());
    EXPECT_EQ(ResolvePort(10), fs::canonical(b.slavePath).string());
    // A dangling link, an absent name, a link to a non-device and a malformed name all resolve to
    // an empty string.
    EXPECT_EQ(ResolvePort("COM5"), "");
    EXPECT_EQ(ResolvePort("COM4"), "");
    EXPECT_EQ(ResolvePort("COM7"), "");
    EXPECT_EQ(ResolvePort("bogus"), "");
}

TEST(PortNames, FriendlyNameCarriesOnlyItsOwnComNumber)
{
    // The port list picks the number after the first "COM" of the text, so
    // nothing before " (COMn)" may contain "COM".
    PortsFolder folder;
    Pty a;
    folder.link("COM2", a.slavePath);
    const std::vector<PortEntry> ports = ListPorts();
    ASSERT_EQ(ports.size(), 1u);
    // The first "COM" in the text sits one character after the "(" of "(COM2)".
    EXPECT_EQ(ports[0].friendlyName.find("COM"), ports[0].friendlyName.find("(COM2)") + 1);
}

TEST(PortNames, EmptyFolderHasNoPorts)
{
    PortsFolder folder;
    EXPECT_TRUE(ListPorts().empty());
    EXPECT_EQ(ResolvePort(1), "");
}
