#include "CommControl.h"

#include "PortNames.h"

#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <utility>

CommControl::CommControl()
{
    QObject::connect(&port, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError error) {
        if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError ||
            error == QSerialPort::WriteError) {
            lineFailed = true;
            // A hung-up line stays readable: watched on, it would wake every
            // wait at once. Closed outside the port's own notification.
            QMetaObject::invokeMethod(&port, [this] {
                if (lineFailed && port.isOpen())
                    port.close();
            }, Qt::QueuedConnection);
        }
    });
}

CommControl::~CommControl()
{
    if (port.isOpen())
        port.close();
}

CommControl::Error CommControl::SetCommPort(int number)
{
    if (port.isOpen())
        return PortAlreadyOpen;
    if (number < kLowestPort || number > kHighestPort)
        return InvalidPropertyValue;
    commPort = number;
    return NoError;
}

CommControl::Error CommControl::SetSettings(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return InvalidPropertyValue;
    bool ok = false;
    const int newBaud = parts[0].trimmed().toInt(&ok);
    if (!ok || newBaud <= 0)
        return InvalidPropertyValue;

    QSerialPort::Parity newParity;
    const QString p = parts[1].trimmed().toLower();
    if (p == QLatin1String("n"))
        newParity = QSerialPort::NoParity;
    else if (p == QLatin1String("e"))
        newParity = QSerialPort::EvenParity;
    else if (p == QLatin1String("o"))
        newParity = QSerialPort::OddParity;
    else if (p == QLatin1String("m"))
        newParity = QSerialPort::MarkParity;
    else if (p == QLatin1String("s"))
        newParity = QSerialPort::SpaceParity;
    else
        return InvalidPropertyValue;

    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok || bits < 5 || bits > 8)
        return InvalidPropertyValue;

    QSerialPort::StopBits newStop;
    const QString s = parts[3].trimmed();
    if (s == QLatin1String("1"))
        newStop = QSerialPort::OneStop;
    else if (s == QLatin1String("1.5"))
        newStop = QSerialPort::OneAndHalfStop;
    else if (s == QLatin1String("2"))
        newStop = QSerialPort::TwoStop;
    else
        return InvalidPropertyValue;

    baud = newBaud;
    parity = newParity;
    dataBits = static_cast<QSerialPort::DataBits>(bits);
    stopBits = newStop;
    settings = text;
    if (port.isOpen()) {
        const bool set = port.setBaudRate(baud) && port.setParity(parity) && port.setDataBits(dataBits) &&
                         port.setStopBits(stopBits);
        if (!set)
            return DeviceUnavailable;
    }
    return NoError;
}

bool CommControl::PortOpen() const { return port.isOpen(); }

CommControl::Error CommControl::SetPortOpen(bool open)
{
    if (!open) {
        if (port.isOpen())
            port.close();
        return NoError;
    }
    if (port.isOpen())
        return PortAlreadyOpen;
    // Open the device itself, not a link to it, so that every program
    // takes the same lock for the same line.
    const std::string device = kx38x::ResolvePort(commPort);
    if (device.empty())
        return InvalidPortNumber;
    devicePath = QString::fromStdString(device);
    port.setPortName(devicePath);
    if (!port.open(QIODevice::ReadWrite))
        return DeviceUnavailable;
    // Modem-control lines are left alone: a pseudo-terminal refuses them
    // and the probe does not use them.
    const bool set = port.setBaudRate(baud) && port.setParity(parity) && port.setDataBits(dataBits) &&
                     port.setStopBits(stopBits) && port.setFlowControl(QSerialPort::NoFlowControl);
    if (!set) {
        port.close();
        return DeviceUnavailable;
    }
    port.clear(QSerialPort::AllDirections);
    lineFailed = false;
    return NoError;
}

bool CommControl::ReopenIfFailed()
{
    if (!lineFailed)
        return port.isOpen();
    if (port.isOpen())
        port.close();
    return SetPortOpen(true) == NoError;
}

// Moves what the system holds for the line into the port's buffer without
// waiting and without the event loop.
void CommControl::Pump()
{
    if (!port.isOpen())
        return;
    while (port.waitForReadyRead(0)) {
    }
}

int CommControl::InBufferCount()
{
    if (memorySource) {
        memoryInput += memorySource();
        return static_cast<int>(memoryInput.size());
    }
    Pump();
    return port.isOpen() ? static_cast<int>(port.bytesAvailable()) : 0;
}

QByteArray CommControl::Input()
{
    if (memorySource) {
        memoryInput += memorySource();
        return std::exchange(memoryInput, QByteArray());
    }
    Pump();
    return port.isOpen() ? port.readAll() : QByteArray();
}

void CommControl::Output(const QByteArray &bytes)
{
    if (memorySource || !port.isOpen() || bytes.isEmpty())
        return;
    port.write(bytes);
    // Hand everything to the system now; the probe sees the frame without
    // waiting for the event loop.
    while (port.bytesToWrite() > 0) {
        if (!port.waitForBytesWritten(50))
            break;
    }
}

void CommControl::WaitForInput(int ms)
{
    if (ms <= 0)
        return;
    if (memorySource) {
        QThread::msleep(1);
        return;
    }
    QElapsedTimer waited;
    waited.start();
    if (port.isOpen() && !lineFailed && port.waitForReadyRead(ms))
        return;
    // A closed or failed line answers every wait at once, and nothing comes
    // on it until it is opened again: sleep the rest instead of asking again.
    const qint64 left = ms - waited.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
}

QString CommControl::DevicePath() const { return port.isOpen() ? devicePath : QString(); }
