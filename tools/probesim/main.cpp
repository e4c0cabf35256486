// kx38x-probesim: a virtual KX38x probe on a pseudo-terminal, reachable
// by the programs as COM<n> through the folder that KX38X_PORTS names.
#include "PortNames.h"
#include "ProbeSimulator.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <pthread.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

using kx38x::ProbeSimConfig;

// Prefix of every message and the name shown in the usage text.
const char *kProgram = "kx38x-probesim";

void PrintHelp()
{
    std::printf(
        "Usage: %s [options]\n"
        "Answers the KX38x probe protocol on a pseudo-terminal linked as <folder>/COM<n>,\n"
        "until SIGINT or SIGTERM.\n"
        "\n"
        "  --folder DIR        folder of the COM<n> links (default: $KX38X_PORTS)\n"
        "  --com N             port number n of COM<n> (default 1)\n"
        "  --model TEXT        probe model, 5 characters (default KX380)\n"
        "  --release TEXT      firmware release, 4 characters (default 1.05)\n"
        "  --fw-date MM/YY     firmware date, 5 characters (default 03/18)\n"
        "  --serial TEXT       serial number, 10 characters (default 123AB01234)\n"
        "  --cal-date TEXT     calibration date, 8 characters (default 12/06/18)\n"
        "  --description TEXT  probe description, up to 43 characters\n"
        "  --full-scale V      full scale in V/m (default 300)\n"
        "  --freq-min MHZ      lowest correction frequency in MHz (default 0.1)\n"
        "  --freq-max MHZ      highest correction frequency in MHz (default 6000)\n"
        "  --threshold V       base threshold in V/m (default 0.2)\n"
        "  --address AA        stored bus address, 00 to 99 (default 00)\n"
        "  --total V           total field in V/m (default 50; the axes are scaled to match\n"
        "                      unless --xyz is given too)\n"
        "  --xyz X,Y,Z         axis fields in V/m (default 30,30,26.4575; the total follows\n"
        "                      unless --total is given too)\n"
        "  --raw-total HEX     send the \"T\" payload as these 4 bytes, 8 hex digits in wire\n"
        "                      order (0000807F is +Inf), instead of the total's square\n"
        "  --raw-axes HEX      send the \"A\" payload as these 12 bytes, 24 hex digits\n"
        "  --varying           let the fields drift slowly by a few percent\n"
        "  --no-pacing         send replies at once instead of at 9600-baud timing\n"
        "  --fault NAME        misbehave (see below; default none)\n"
        "  --every N           for --fault drop: drop every N-th reply (default 3)\n"
        "  --seed N            seed of the random garbage and field noise (default 1)\n"
        "  --wire-log FILE     write each received frame as \"<seconds> <frame>\" to FILE\n"
        "  --help              show this text\n"
        "\n"
        "Faults:\n"
        "  none             answer correctly\n"
        "  silent           answer nothing\n"
        "  drop             leave every N-th reply unsent (--every)\n"
        "  wrong-letter     start every reply with 'Z'\n"
        "  cut              send only the first half of each reply\n"
        "  invalid-serial   send a serial number that breaks the serial pattern\n"
        "  negative         \"T\" carries -2500.0, \"A\" has a negative Y\n"
        "  bad-version      send a version reply one byte short\n"
        "  address-error    answer the address change with \"ERR\"\n"
        "  garbage          send random bytes instead of each reply\n"
        "  zero-correction  the \"k\" reply carries 0.0 whatever was asked\n",
        kProgram);
}

// Prints to stderr and returns exit status 2, which main returns as it is.
int Usage(const std::string &message)
{
    std::fprintf(stderr, "%s: %s (see --help)\n", kProgram, message.c_str());
    return 2;
}

// Base 10, and the whole text must be used: "12x" fails at *end, and errno catches overflow.
// strtol skips leading white space and accepts a sign, so " 7" and "+7" pass.
bool ParseLong(const std::string &text, long min, long max, long *value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < min || v > max)
        return false;
    *value = v;
    return true;
}

// Rejects partial numbers, out-of-range values (ERANGE) and infinities or NaN, so every float
// field gets a finite value.
bool ParseFloat(const std::string &text, float *value)
{
    if (text.empty())
        return false;
    char *end = nullptr;
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v))
        return false;
    *value = float(v);
    return true;
}

// Needs two commas. Everything after the second goes to z, so "1,2,3,4" fails because "3,4" is not
// a number. Example: "30,30,26.4575" fills x, y and z.
bool ParseXyz(const std::string &text, ProbeSimConfig *config)
{
    const size_t a = text.find(',');
    const size_t b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos)
        return false;
    return ParseFloat(text.substr(0, a), &config->x) && ParseFloat(text.substr(a + 1, b - a - 1), &config->y) &&
           ParseFloat(text.substr(b + 1), &config->z);
}

// Hex digits, two a byte, into exactly `length` bytes.
bool ParseHexBytes(const std::string &text, size_t length, std::string *bytes)
{
    // Two digits per byte, so 4 bytes need exactly 8 digits.
    if (text.size() != 2 * length)
        return false;
    std::string out;
    for (size_t i = 0; i < text.size(); i += 2) {
        const std::string pair = text.substr(i, 2);
        if (!std::isxdigit(static_cast<unsigned char>(pair[0])) || !std::isxdigit(static_cast<unsigned char>(pair[1])))
            return false;
        // Each pair gives a value from 0 to 255, stored in the order given. Example: "0000807F"
        // gives bytes 0x00, 0x00, 0x80, 0x7F.
        out.push_back(char(std::strtol(pair.c_str(), nullptr, 16)));
    }
    *bytes = out;
    return true;
}

// Receives the number of the signal taken by sigwait.
int g_signal = 0;

}  // namespace

// Defaults come from ProbeSimConfig, then KX38X_PORTS, then the options. The checked options are
// turned into a config, the simulator starts, and it runs until SIGINT or SIGTERM.
int main(int argc, char **argv)
{
    ProbeSimConfig config;
    kx38x::ProbeIdentity &id = config.identity;
    std::string folder, wireLog;
    long com = 1;
    bool totalGiven = false, xyzGiven = false;
    // Read before the options, so --folder overrides it.
    if (const char *env = std::getenv(kx38x::kPortsFolderVariable))
        folder = env;

    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i], value;
        const size_t eq = option.find('=');
        // "--name=value" is split into option and value; an argument without "--" keeps any '='
        // and is refused below.
        if (option.compare(0, 2, "--") == 0 && eq != std::string::npos) {
            value = option.substr(eq + 1);
            option.erase(eq);
        }
        // These take no value. Given as "--varying=1", the option is still recognised and the
        // value is ignored.
        const bool flag = option == "--help" || option == "--varying" || option == "--no-pacing";
        if (option.compare(0, 2, "--") != 0)
            return Usage("unexpected argument \"" + option + "\"");
        if (!flag && eq == std::string::npos) {
            if (i + 1 >= argc)
                return Usage(option + " needs a value");
            // The next argument is taken as the value even if it starts with "--": "--folder
            // --com" sets the folder to "--com".
            value = argv[++i];
        }
        // Fields of fixed width must have exactly `length` characters. Returns 0 or the usage
        // status.
        auto fixed = [&](std::string *field, size_t length, const char *what) {
            if (value.size() != length)
                return Usage(option + ": " + what + " must have " + std::to_string(length) + " characters");
            *field = value;
            return 0;
        };
        auto number = [&](float *field) { return ParseFloat(value, field) ? 0 : Usage(option + ": not a number: " + value); };
        // Nonzero holds the exit status from Usage and ends main right after the option.
        int bad = 0;
        if (option == "--help") {
            PrintHelp();
            return 0;
        } else if (option == "--folder") {
            folder = value;
        } else if (option == "--com") {
            if (!ParseLong(value, 0, 9999, &com))
                bad = Usage("--com: not a port number: " + value);
        } else if (option == "--model") {
            bad = fixed(&id.model, 5, "the model");
        } else if (option == "--release") {
            bad = fixed(&id.release, 4, "the release");
        } else if (option == "--fw-date") {
            bad = fixed(&id.firmwareDate, 5, "the firmware date");
        } else if (option == "--serial") {
            bad = fixed(&id.serial, 10, "the serial number");
        } else if (option == "--cal-date") {
            bad = fixed(&id.calDate, 8, "the calibration date");
        } else if (option == "--description") {
            if (value.size() > 43)
                bad = Usage("--description: at most 43 characters");
            id.description = value;
        } else if (option == "--full-scale") {
            bad = number(&id.fullScale);
        } else if (option == "--freq-min") {
            bad = number(&id.freqMin);
        } else if (option == "--freq-max") {
            bad = number(&id.freqMax);
        } else if (option == "--threshold") {
            bad = number(&id.baseThreshold);
        } else if (option == "--address") {
            long a;
            // Exactly two characters that parse as 0 to 99; the text itself, such as "07", is
            // stored.
            if (value.size() != 2 || !ParseLong(value, 0, 99, &a))
                bad = Usage("--address: two digits 00 to 99");
            id.busAddress = value;
        } else if (option == "--total") {
            bad = number(&config.total);
            totalGiven = true;
        } else if (option == "--xyz") {
            if (!ParseXyz(value, &config))
                bad = Usage("--xyz: three numbers X,Y,Z");
            xyzGiven = true;
        } else if (option == "--raw-total") {
            if (!ParseHexBytes(value, 4, &config.rawTotal))
                bad = Usage("--raw-total: 8 hex digits");
        } else if (option == "--raw-axes") {
            if (!ParseHexBytes(value, 12, &config.rawAxes))
                bad = Usage("--raw-axes: 24 hex digits");
        } else if (option == "--varying") {
            config.varying = true;
        } else if (option == "--no-pacing") {
            config.pacing = false;
        } else if (option == "--fault") {
            if (!kx38x::ParseSimFault(value, &config.fault))
                bad = Usage("--fault: unknown fault \"" + value + "\"");
        } else if (option == "--every") {
            long n;
            // At least 1, so that "every N-th reply" always has a meaning.
            if (!ParseLong(value, 1, 1000000, &n))
                bad = Usage("--every: a number of 1 or more");
            config.faultEvery = int(n);
        } else if (option == "--seed") {
            long n;
            // The full range of the uint32_t seed.
            if (!ParseLong(value, 0, 4294967295L, &n))
                bad = Usage("--seed: not a number: " + value);
            config.seed = uint32_t(n);
        } else if (option == "--wire-log") {
            wireLog = value;
        } else {
            bad = Usage("unknown option " + option);
        }
        if (bad)
            return bad;
    }
    // Checked after the options, so that either the variable or --folder can supply the folder.
    if (folder.empty())
        return Usage("no folder: give --folder or set KX38X_PORTS");

    // With the defaults 30, 30 and 26.4575, this is sqrt(900 + 900 + 700), which is 50: the
    // default total.
    const double axesNorm = std::sqrt(double(config.x) * config.x + double(config.y) * config.y + double(config.z) * config.z);
    // Only the axes given: the total follows them. Example: --xyz 3,4,0 gives a total of 5.
    if (xyzGiven && !totalGiven) {
        config.total = float(axesNorm);
    } else if (totalGiven && !xyzGiven && axesNorm > 0.0) {
        const double scale = config.total / axesNorm;
        config.x = float(config.x * scale);
        config.y = float(config.y * scale);
        config.z = float(config.z * scale);
    }

    // Signals are taken by sigwait below; block them before the answering
    // thread starts so that it inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Blocked in this thread, so the answering thread inherits the mask and sigwait below is the
    // only taker.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    kx38x::ProbeSimulator probe(config);
    // Checked before Start, because a successful Start clears the error text.
    if (!wireLog.empty()) {
        probe.SetWireLogFile(wireLog);
        if (!probe.ErrorText().empty()) {
            std::fprintf(stderr, "%s: %s\n", kProgram, probe.ErrorText().c_str());
            return 1;
        }
    }
    // Start's own message says which step failed; the exit status is 1.
    if (!probe.Start(folder, int(com))) {
        std::fprintf(stderr, "%s: %s\n", kProgram, probe.ErrorText().c_str());
        return 1;
    }
    // Flushed at once, because stdout is fully buffered when it is not a terminal, and the line
    // tells which slave device COM<n> leads to.
    std::printf("%s: COM%ld -> %s\n", kProgram, com, probe.SlavePath().c_str());
    std::fflush(stdout);

    // sigwait returns 0 once SIGINT or SIGTERM arrives; any other result just waits again.
    while (sigwait(&signals, &g_signal) != 0) {
    }
    // Stop removes the COM<n> link before the program exits.
    probe.Stop();
    return 0;
}
