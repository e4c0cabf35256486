/*
 * Exercises the test support helpers through Qt Test, one private slot per case run by QTEST_MAIN.
 * TempWorkDir moves the process into a scratch folder and gives the old working directory back
 * when it goes out of scope. MessageBoxAnswerer answers message boxes and dialogs with queued
 * answers, in the order they appear, and records each one it sees. When the queue is empty it
 * takes a box's default button and rejects a dialog. SimPort, when built in, publishes one virtual
 * probe port through the KX38X_PORTS variable for as long as it lives.
 */
#include "MessageBoxAnswerer.h"
#include "TempWorkDir.h"
#ifdef KX38X_HAVE_SIMPORT
#include "PortNames.h"
#include "SimPort.h"
#endif

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTest>

class TestSupport : public QObject {
    Q_OBJECT
private slots:
    void tempWorkDir();
    void answersBoxesInTurn();
    void answersDialogs();
    void answersBoxesThatDoNotBlock();
    void simPort();
};

void TestSupport::tempWorkDir()
{
    const QString before = QDir::currentPath();
    QString inside;
    {
        TempWorkDir work;
        QVERIFY(work.IsValid());
        inside = QDir::currentPath();
        QCOMPARE(QDir(inside).canonicalPath(), QDir(work.Path()).canonicalPath());
        // The file is destroyed before `work`, in reverse order of declaration, so the folder
        // still holds x.txt when it is removed: this checks that the removal takes its contents
        // too.
        QFile f("x.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    QCOMPARE(QDir::currentPath(), before);
    // `inside` was captured within the scope so that the folder can be checked once TempWorkDir is
    // gone.
    QVERIFY(!QDir(inside).exists());
}

void TestSupport::answersBoxesInTurn()
{
    MessageBoxAnswerer answerer;
    // Answers are used in queue order: No goes to the first showing of the box, Yes to the second.
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Yes));
    QMessageBox box(QMessageBox::Warning, "Warning", "Sure?", QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(box.exec(), int(QMessageBox::No));
    // The same box shown again is answered again, with the next answer.
    QCOMPARE(box.exec(), int(QMessageBox::Yes));
    // Empty queue: the default button.
    QMessageBox info(QMessageBox::Information, "Info", "Done", QMessageBox::Ok | QMessageBox::Cancel);
    info.setDefaultButton(QMessageBox::Cancel);
    QCOMPARE(info.exec(), int(QMessageBox::Cancel));
    // Three entries: the warning box shown twice, plus the info box answered by its default
    // button.
    QCOMPARE(answerer.Count(), 3);
    QCOMPARE(answerer.Seen()[0].title, QString("Warning"));
    QCOMPARE(answerer.Seen()[0].text, QString("Sure?"));
    QCOMPARE(answerer.Seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(answerer.Seen()[2].text, QString("Done"));
}

void TestSupport::answersDialogs()
{
    TempWorkDir work;
    MessageBoxAnswerer answerer;
    answerer.Queue(MessageBoxAnswerer::File(work.FilePath("log.txt")));
    QFileDialog files(nullptr, "Save", work.Path());
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    QCOMPARE(files.exec(), int(QDialog::Accepted));
    QCOMPARE(files.selectedFiles().value(0), work.FilePath("log.txt"));

    answerer.Queue(MessageBoxAnswerer::PickColour(QColor(10, 20, 30)));
    QColorDialog colours;
    colours.setOption(QColorDialog::DontUseNativeDialog);
    QCOMPARE(colours.exec(), int(QDialog::Accepted));
    QCOMPARE(colours.selectedColor(), QColor(10, 20, 30));

    // Nothing queued: dialogs are rejected.
    QColorDialog again;
    again.setOption(QColorDialog::DontUseNativeDialog);
    QCOMPARE(again.exec(), int(QDialog::Rejected));
    // The file dialog, the picked colour dialog and the rejected one each count, so Seen()[0] is
    // the file dialog.
    QCOMPARE(answerer.Count(), 3);
    QCOMPARE(answerer.Seen()[0].className, QString("QFileDialog"));
}

// A box shown with show() is found and answered like a modal one; a modal
// box that comes over it is answered first.
void TestSupport::answersBoxesThatDoNotBlock()
{
    MessageBoxAnswerer answerer;
    auto *standing = new QMessageBox(QMessageBox::Warning, "Warning", "Not written", QMessageBox::Ok);
    // Delete-on-close together with the QPointer lets the test see the box destroyed once it has
    // been answered.
    standing->setAttribute(Qt::WA_DeleteOnClose);
    standing->setWindowModality(Qt::NonModal);
    QPointer<QMessageBox> alive(standing);
    standing->show();
    QMessageBox question(QMessageBox::Question, "Question", "Sure?", QMessageBox::Yes | QMessageBox::No);
    answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    QCOMPARE(question.exec(), int(QMessageBox::No));
    // The standing box may be answered only after exec() returns, so the test waits for the second
    // entry rather than checking Count() at once.
    QVERIFY(answerer.WaitForCount(2));
    QCOMPARE(answerer.Seen()[0].text, QString("Sure?"));
    QCOMPARE(answerer.Seen()[1].text, QString("Not written"));
    QCOMPARE(answerer.Seen()[1].icon, QMessageBox::Warning);
    QTRY_VERIFY(!alive);  // its OK pressed, it closed and went
}

void TestSupport::simPort()
{
#ifdef KX38X_HAVE_SIMPORT
    // Saved so that the test can check the variable is put back after SimPort is destroyed.
    const QByteArray before = qgetenv("KX38X_PORTS");
    {
        SimPort port(61);
        QVERIFY2(port.Started(), qPrintable(port.Error()));
        QCOMPARE(port.PortName(), QString("COM61"));
        // SimPort points KX38X_PORTS at its own folder, so ListPorts finds exactly this one port,
        // with the number it was given.
        QCOMPARE(qgetenv("KX38X_PORTS"), QFile::encodeName(port.Folder()));
        const auto ports = kx38x::ListPorts();
        QCOMPARE(int(ports.size()), 1);
        QCOMPARE(ports[0].number, 61);
        QVERIFY(!kx38x::ResolvePort("COM61").empty());
    }
    QCOMPARE(qgetenv("KX38X_PORTS"), before);
#else
    QSKIP("built without the virtual probe");
#endif
}

QTEST_MAIN(TestSupport)
#include "tst_support.moc"
