// Test helper: a fresh temporary folder that is the current directory for
// the helper's lifetime (Param.dat and the text files land there). The
// previous current directory is restored and the folder removed on
// destruction.
//
//   TempWorkDir work;                 // cwd is now an empty temp folder
//   QFile::exists(work.FilePath("Param.dat"));
#pragma once

#include <QString>
#include <QTemporaryDir>

class TempWorkDir {
public:
    TempWorkDir();
    ~TempWorkDir();
    TempWorkDir(const TempWorkDir &) = delete;
    TempWorkDir &operator=(const TempWorkDir &) = delete;

    bool IsValid() const { return dir_.isValid(); }
    QString Path() const { return dir_.path(); }
    QString FilePath(const QString &name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QString previous_;
};
