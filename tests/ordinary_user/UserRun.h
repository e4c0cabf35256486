// One run of a program by an ordinary user against the virtual probe, and
// what the port is like for that user once the program has ended.
//
// The probe's own freeing of the line after the last close is off, so the
// line's exclusive flag is cleared only if the program gave the port back
// itself.
#pragma once

#include "ProbeSimulator.h"

#include <QString>

#include <functional>

struct PortAfterwards {
    int programExit = -1;     // the program's exit code, or ordinaryuser::KilledBy + signal
    int reopen = -1;          // 0: the same user opened the port again; else 10 + SerialOpenFailure
    bool lockFileLeft = true; // the port's "LCK.." file is still there
};

// Starts the probe on COM<com>, hands its line and a fresh working folder to
// the user and runs program() in a child process as that user, in that
// folder, with a QApplication made for it (as the program's main makes it).
// The child ends with std::exit(program()) unless the program ends the
// process itself, and is killed after 90 s. Then the same user opens the port.
PortAfterwards RunAndReopen(int com, kx38x::ProbeSimConfig config, const std::function<int()> &program);

// The program ended itself with exit code 0, the same user opened the port
// again and no lock file of it is left.
void VerifyPortGivenBack(const PortAfterwards &after);

// In the program's child: once ready() holds, act() runs once, from a timer
// that the program's own event processing runs.
void ActWhen(std::function<bool()> ready, std::function<void()> act);

// The exit code a program child gives when its event loop returned without
// the program having ended the process itself.
constexpr int LoopReturned = 90;
