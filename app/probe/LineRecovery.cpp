#include "LineRecovery.h"

#include <QSerialPort>
#include <QVariant>

#include "PortNames.h"

namespace {

const char *const kFailedProperty = "kx38xLineFailed";

}  // namespace

namespace LineRecovery {

bool OpenProbeLine(QSerialPort *port, const QString &comName)
{
    const std::string device = kx38x::ResolvePort(comName.toStdString());
    port->setPortName(QString::fromStdString(device));
    if (device.empty() || !port->open(QIODevice::ReadWrite))
        return false;
    // A pty refuses the modem-control ioctls; that is not a port failure.
    port->setBaudRate(QSerialPort::Baud9600);
    port->setParity(QSerialPort::NoParity);
    port->setDataBits(QSerialPort::Data8);
    port->setStopBits(QSerialPort::OneStop);
    port->setFlowControl(QSerialPort::NoFlowControl);
    port->clearError();
    port->setProperty(kFailedProperty, false);
    return true;
}

void WatchLine(QSerialPort *port)
{
    QObject::connect(port, &QSerialPort::errorOccurred, port, [port](QSerialPort::SerialPortError error) {
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError &&
            error != QSerialPort::WriteError)
            return;
        port->setProperty(kFailedProperty, true);
        // A device that is gone keeps signalling; left open, every wait on
        // events would end at once and the loop would spin.
        if (error != QSerialPort::WriteError && port->isOpen())
            port->close();
    });
}

bool LineFailed(const QSerialPort *port)
{
    return !port->isOpen() || port->property(kFailedProperty).toBool();
}

bool ReopenIfFailed(QSerialPort *port, const QString &comName)
{
    if (!LineFailed(port))
        return true;
    if (port->isOpen())
        port->close();
    return OpenProbeLine(port, comName);
}

}  // namespace LineRecovery
