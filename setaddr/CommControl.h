// The serial line of the address utility: a small control with the
// properties the utility drives (port number, "9600,n,8,1" settings,
// open flag, binary input, count of waiting bytes, input and output).
//
// Failures come back as the error numbers the utility tells apart:
//   InvalidPortNumber (8002)  no such port
//   DeviceUnavailable (68)    the port exists but cannot be opened or set up
//   InvalidPropertyValue (380) a port number or settings text it rejects
#pragma once

#include <QByteArray>
#include <QSerialPort>
#include <QString>

#include <functional>

class CommControl
{
public:
    enum Error : int {
        NoError = 0,
        DeviceUnavailable = 68,
        InvalidPropertyValue = 380,
        PortAlreadyOpen = 8005,
        InvalidPortNumber = 8002,
    };
    enum InputModeKind : int { InputModeText = 0, InputModeBinary = 1 };

    // Port numbers the control takes (COM0 is a valid number to try).
    static constexpr int kLowestPort = 0;
    static constexpr int kHighestPort = 255;

    CommControl();
    ~CommControl();
    CommControl(const CommControl &) = delete;
    CommControl &operator=(const CommControl &) = delete;

    int CommPort() const { return commPort; }
    Error SetCommPort(int number);

    QString Settings() const { return settings; }
    // "baud,parity,data,stop", parity one of n e o m s.
    Error SetSettings(const QString &text);

    bool PortOpen() const;
    Error SetPortOpen(bool open);

    InputModeKind InputMode() const { return inputMode; }
    void SetInputMode(InputModeKind mode) { inputMode = mode; }

    // Bytes received and not yet taken.
    int InBufferCount();
    // Returns and removes every waiting byte.
    QByteArray Input();
    // Writes the text as its 8-bit characters and hands it to the line at once.
    void Output(const QByteArray &bytes);

    // Waits, without the event loop, until new bytes have come or ms have
    // passed. An in-memory line is looked at again after a millisecond.
    void WaitForInput(int ms);
    // Bytes that come on a port wake the event dispatcher; an in-memory line
    // has to be looked at again to show its bytes.
    bool InputNeedsPolling() const { return static_cast<bool>(memorySource); }

    // A line that failed in the system (device gone, read or write error)
    // stays dead and is closed as soon as the event loop runs: opens the
    // same port number again. Nothing on a good line. True when the port is
    // open afterwards.
    bool ReopenIfFailed();

    // The device path of the open port ("" when closed).
    QString DevicePath() const;

    // Test seam: an in-memory line in place of the port. While set, every
    // look at the input appends what the source returns, and output is
    // dropped; the port itself is not touched.
    void SetMemorySource(std::function<QByteArray()> source) { memorySource = std::move(source); }

private:
    void Pump();

    std::function<QByteArray()> memorySource;
    QByteArray memoryInput;
    QSerialPort port;
    bool lineFailed = false;
    QString devicePath;
    int commPort = 1;
    QString settings = QStringLiteral("9600,n,8,1");
    qint32 baud = 9600;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    QSerialPort::DataBits dataBits = QSerialPort::Data8;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;
    InputModeKind inputMode = InputModeText;
};
