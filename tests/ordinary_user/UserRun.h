// One run of a program by an ordinary user against the virtual probe, and
// what the port is like for that user once the program has ended.
//
// The program runs in a fresh process as that user: the test executable
// started again with "--program <ending>", whose main (KX38X_USER_RUN_MAIN)
// then runs the program instead of the tests. The probe's own freeing of the
// line after the last close is off, so the line's exclusive flag is cleared
// only if the program gave the port back itself.
#pragma once

#include "ProbeSimulator.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>

class QObject;

// The virtual probe on COM<com> in a ports folder of its own, which
// KX38X_PORTS names while this lives, with its line and a fresh working
// folder handed to the user.
class UserProbe {
public:
    UserProbe(int com, const kx38x::ProbeSimConfig &config);
    ~UserProbe();
    UserProbe(const UserProbe &) = delete;
    UserProbe &operator=(const UserProbe &) = delete;

    QString Error() const { return error_; }  // "" once it is ready
    kx38x::ProbeSimulator &Sim() { return sim_; }
    // The working folder, for chdir() in the user's process.
    const QByteArray &WorkPath() const { return workPath_; }

private:
    QTemporaryDir ports_;
    QTemporaryDir work_;
    kx38x::ProbeSimulator sim_;
    QByteArray workPath_;
    QString error_;
};

struct PortAfterwards {
    int programExit = -1;     // the program's exit code, or ordinaryuser::KilledBy + signal
    int reopen = -1;          // 0: the same user opened the port again; else 10 + SerialOpenFailure
    bool lockFileLeft = true; // the port's "LCK.." file is still there
};

// Runs the program, ended as `ending` says, as the user of a UserProbe on
// COM<com>, in its working folder. The program is killed after 90 s. Then the same user opens
// the port.
PortAfterwards RunAndReopen(int com, kx38x::ProbeSimConfig config, const QString &ending);

// The program ended itself with exit code 0, the same user opened the port
// again and no lock file of it is left.
void VerifyPortGivenBack(const PortAfterwards &after);

// In the program's process: once ready() holds, act() runs once, from a
// timer that the program's own event processing runs.
void ActWhen(std::function<bool()> ready, std::function<void()> act);

// The exit code of a program whose event loop returned without the program
// having ended the process itself.
constexpr int LoopReturned = 90;

// The tests, or with "--program <ending>" the program: a QApplication made
// as the program's main makes it, program(ending) run in it, and its result
// returned from main as the program's main returns it.
int UserRunMain(int argc, char **argv, QObject *tests, const std::function<int(const QString &)> &program);

#define KX38X_USER_RUN_MAIN(TestClass, program)                   \
    int main(int argc, char **argv)                              \
    {                                                            \
        TestClass tests;                                         \
        return UserRunMain(argc, argv, &tests, program);         \
    }
