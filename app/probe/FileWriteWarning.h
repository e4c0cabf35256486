// The warning box of a file that could not be written: its name and the
// system's reason.
#pragma once

#include <QCoreApplication>
#include <QString>

#include "FileWrite.h"

class QWidget;

class FileWriteWarning {
    Q_DECLARE_TR_FUNCTIONS(FileWriteWarning)
public:
    static QString Text(const FileWriteResult &failure);

    // A save the user asked for, or a write that carries what no earlier
    // warning covered: a failure is always shown. Returns ok.
    static bool ReportSave(const FileWriteResult &result, QWidget *parent = nullptr);
    // A write the program does by itself at shut-down: only a failure the
    // latch lets through is shown.
    static void ReportAtExit(const FileWriteResult &result);
    // A write the program does by itself while measuring: only a failure the
    // latch lets through is shown, and without blocking, so that readings,
    // queries and the log go on while it stands. While one such box stands,
    // no other opens.
    static void ReportWhileMeasuring(const FileWriteResult &result, QWidget *parent);

private:
    static void Show(const FileWriteResult &failure, QWidget *parent);
};

// The program's one record of files whose failure has been reported.
extern WriteFailureLatch FileWriteFailures;
