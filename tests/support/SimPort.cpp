/*
 * Points the ports-folder environment variable at a fresh temporary folder and starts the
 * simulator there; destruction stops the simulator and restores the variable's earlier value or
 * absence.
 */
#include "SimPort.h"

#include "PortNames.h"

#include <QDir>
#include <QFile>

SimPort::SimPort(int comNumber, const kx38x::ProbeSimConfig &config)
    : dir_(QDir::tempPath() + QStringLiteral("/kx38x-ports-XXXXXX")),
      sim_(std::make_unique<kx38x::ProbeSimulator>(config)),
      com_(comNumber)
{
    // Saved before any early return, so the destructor restores correctly even when the folder
    // could not be made.
    hadPrevious_ = qEnvironmentVariableIsSet(kx38x::kPortsFolderVariable);
    previous_ = qgetenv(kx38x::kPortsFolderVariable);
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    qputenv(kx38x::kPortsFolderVariable, QFile::encodeName(dir_.path()));
    started_ = sim_->Start(QFile::encodeName(dir_.path()).toStdString(), comNumber);
    if (!started_)
        error_ = QString::fromStdString(sim_->ErrorText());
}

SimPort::~SimPort()
{
    sim_->Stop();
    if (hadPrevious_)
        qputenv(kx38x::kPortsFolderVariable, previous_);
    else
        qunsetenv(kx38x::kPortsFolderVariable);
}
