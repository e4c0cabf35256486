// The command-line options of the measurement program ("COM=", "COMM=",
// "/CONTBAT=") or, built with FUZZ_SETADDR (the two programs do not link
// into one binary), of the address utility ("COMM=", "COM="), on text from
// the fuzzer read both as Latin-1 and as UTF-8.
#ifdef FUZZ_SETADDR
#include "SetAddGui.h"
#else
#include "MainWindow.h"
#if __has_include("BatTempLog.h")
#include "BatTempLog.h"
#define HAVE_BAT_TEMP_LOG 1
#endif
#endif

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

bool NamesPort(const QString &line)
{
    return line.contains(QLatin1String("COM=")) || line.contains(QLatin1String("COMM="));
}

void Options(const QString &line)
{
#ifdef FUZZ_SETADDR
    const int setaddrPort = SetAddGui::CommandLinePort(line);
    Check(setaddrPort >= -1 && setaddrPort <= 9);
    Check((setaddrPort == -1) == !NamesPort(line));
#else
    qint32 port = -12345;
    if (MainWindow::PortFromCommandLine(line, &port))
        Check(port >= -9 && port <= 99);
    else
        Check(port == -12345 && !NamesPort(line));
#ifdef HAVE_BAT_TEMP_LOG
    const short every = BatTempLog::ContBatOption(line);
    Check(every >= -1 && every <= 100);
#endif
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    Options(QString::fromLatin1(bytes));
    Options(QString::fromUtf8(bytes));
    return 0;
}
