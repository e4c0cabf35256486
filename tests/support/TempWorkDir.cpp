/*
 * Makes a fresh temporary folder the current directory, if it could be made, and restores the
 * earlier one on destruction.
 */
#include "TempWorkDir.h"

#include <QDir>

TempWorkDir::TempWorkDir() : dir_(QDir::tempPath() + QStringLiteral("/kx38x-test-XXXXXX")), previous_(QDir::currentPath())
{
    if (dir_.isValid())
        QDir::setCurrent(dir_.path());
}

TempWorkDir::~TempWorkDir()
{
    QDir::setCurrent(previous_);
}
