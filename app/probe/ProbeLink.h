// State of the probe link and the poll loop, shared between the main
// window's reply reader, its poll loop and the slots that steer the loop.
#pragma once

#include <QByteArray>

// Index into RequestedFlags and AnsweredFlags.
enum InitReply {
    VersionFlag = 0,
    SerialFlag = 1,
    TemperatureFlag = 2,
    CalDateFlag = 3,
    ParamBlockFlag = 4,
    BatteryFlag = 5,
    FilterFlag = 6,
    FrequencyFlag = 7,
    InitReplyCount = 8,
};

// Poll steps.
enum PollStepNumber : short {
    ConnectPollStep = 0,
    SerialPollStep = 1,
    CalDatePollStep = 2,
    ParamBlockPollStep = 3,
    FilterPollStep = 4,
    FrequencyPollStep = 5,
    BatteryPollStep = 6,
    TemperaturePollStep = 7,
    MeasurePollStep = 8,
};

struct ProbeLinkData {
    // Poll-loop control; the window's slots set these, the loop reads them
    // between its steps.
    short PollStep = 0;          // the step to run next
    float RateInForce = 0;       // s between two steps
    bool FreqChangePending = false;
    bool PollRunning = true;     // Run (true) or Hold
    bool ExitRequested = false;  // the loop returns
    bool AskBeforeExit = true;   // the exit path asks before ending

    double LastPollTime = 0;     // s on the link's clock (LinkClock.h), start of the last step
    short ConnectAttempts = 0;   // in the current series, 0..10
    short LinkCountdown = 0;     // liveness count, see the reply handlers
    bool RequestedFlags[InitReplyCount] = {};
    bool AnsweredFlags[InitReplyCount] = {};
    bool InitCheckPending = true;
    bool ParamBlockRequested = false;
    bool ParamBlockReceived = false;
    bool InitDone = false;       // the initialisation passed the frequency step
    bool PollLoopStarted = false;
    short InvalidSerialCount = 0;

    // Bytes read since the last flush; while a handler runs, the payload
    // only (the letter is taken off).
    QByteArray ReceiveBuffer;
};

extern ProbeLinkData ProbeLink;
