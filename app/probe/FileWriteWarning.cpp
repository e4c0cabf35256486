#include "FileWriteWarning.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>

WriteFailureLatch FileWriteFailures;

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

void FileWriteWarning::ReportAutomatic(const FileWriteResult &result)
{
    if (FileWriteFailures.Note(result))
        Show(result, nullptr);
}

void FileWriteWarning::Show(const FileWriteResult &failure, QWidget *parent)
{
    QMessageBox box(QMessageBox::Warning, tr("Warning"), Text(failure), QMessageBox::Ok, parent);
    box.exec();
}
