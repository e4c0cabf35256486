#include "FileWriteWarning.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

WriteFailureLatch FileWriteFailures;

namespace {
// The box of ReportWhileMeasuring on screen; it deletes itself when closed.
QPointer<QMessageBox> StandingWarning;
}  // namespace

QString FileWriteWarning::Text(const FileWriteResult &failure)
{
    const QString name = QDir::toNativeSeparators(QFileInfo(failure.fileName).absoluteFilePath());
    return tr("The file \"%1\" could not be written.\n%2").arg(name, failure.reason);
}

bool FileWriteWarning::ReportSave(const FileWriteResult &result, QWidget *parent)
{
    // The user hears of it now; a later automatic failure of the same file
    // need not say it again.
    FileWriteFailures.Note(result);
    if (!result.ok)
        Show(result, parent);
    return result.ok;
}

void FileWriteWarning::ReportAtExit(const FileWriteResult &result)
{
    if (FileWriteFailures.Note(result))
        Show(result, nullptr);
}

void FileWriteWarning::ReportWhileMeasuring(const FileWriteResult &result, QWidget *parent)
{
    if (!FileWriteFailures.Note(result) || StandingWarning)
        return;
    // A child of the measuring window, so that it stays above it and goes
    // with it; closing it must never end the program.
    auto *box = new QMessageBox(QMessageBox::Warning, tr("Warning"), Text(result), QMessageBox::Ok, parent);
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setAttribute(Qt::WA_QuitOnClose, false);
    StandingWarning = box;
    box->show();
    box->raise();
    box->activateWindow();
}

void FileWriteWarning::Show(const FileWriteResult &failure, QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, tr("Warning"), Text(failure), QMessageBox::Ok, parent);
    box.exec();
}
