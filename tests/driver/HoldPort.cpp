// Test helper: opens the device given as argument with QSerialPort, the way
// the Qt programs of the system open their port, prints "open" or
// "fail <error>", and holds the port until its standard input ends.
#include <QCoreApplication>
#include <QSerialPort>

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QSerialPort port;
    port.setPortName(QString::fromLocal8Bit(argv[1]));
    if (port.open(QIODevice::ReadWrite))
        std::printf("open\n");
    else
        std::printf("fail %d %s\n", int(port.error()), qPrintable(port.errorString()));
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
