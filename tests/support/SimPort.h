// Test helper: the virtual probe on a pty, reachable by the code under test
// as COM<n>.
//
// Creates a temporary folder, points KX38X_PORTS at it (restored on
// destruction) and starts a kx38x::ProbeSimulator whose link COM<n> lives
// in that folder. Use a COM number of your own per test so that tests can
// run in parallel.
//
//   SimPort port(23);
//   QVERIFY2(port.Started(), qPrintable(port.Error()));
//   ... open "COM23" ...
//   QVERIFY(port.Sim().WaitForFrame("#00?T*", 2000));
#pragma once

#include "ProbeSimulator.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class SimPort {
public:
    explicit SimPort(int comNumber, const kx38x::ProbeSimConfig &config = kx38x::ProbeSimConfig());
    ~SimPort();
    SimPort(const SimPort &) = delete;
    SimPort &operator=(const SimPort &) = delete;

    bool Started() const { return started_; }
    QString Error() const { return error_; }
    kx38x::ProbeSimulator &Sim() { return *sim_; }
    int ComNumber() const { return com_; }
    QString PortName() const { return QStringLiteral("COM%1").arg(com_); }
    QString Folder() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray previous_;
    bool hadPrevious_ = false;
    std::unique_ptr<kx38x::ProbeSimulator> sim_;
    bool started_ = false;
    QString error_;
    int com_;
};
