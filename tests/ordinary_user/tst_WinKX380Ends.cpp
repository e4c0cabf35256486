// Every way WinKX380 ends by itself gives its port back: the user who ran it
// opens the port again, and no lock file of it is left.
#include "UserRun.h"

#include "GuiKX38x.h"
#include "MainWindow.h"
#include "MessageBoxAnswerer.h"
#include "ProbeLink.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

enum class Ending { Exit, CloseBox, LanguageChange, DeclinedReconnect };
Q_DECLARE_METATYPE(Ending)

namespace {

constexpr int Com = 3;

QString CommandLine() { return QStringLiteral("COM=%1").arg(Com); }

// The program as its main starts it with "COM=3", ended as a user ends it.
int RunWinKX380(Ending ending)
{
    MainWindow::CommandLineSource = &CommandLine;
    MessageBoxAnswerer answerer;  // the restart notice: its one button
    answerer.SetOnSeen([&](const MessageBoxAnswerer::SeenBox &box) {
        if (box.text == QLatin1String("Sure to switch WinKX380 OFF?"))
            answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::Yes));
        else if (box.text.startsWith(QLatin1String("KX380 not connected")))
            answerer.Queue(MessageBoxAnswerer::Button(QMessageBox::No));
    });
    MainWindow window;
    window.show();
    QObject::connect(qApp, &QApplication::lastWindowClosed, qApp, &QApplication::quit);
    ActWhen([] { return ProbeLink.InitDone; }, [ending] {
        GuiKX38x *main = GuiKX38xWindow;
        switch (ending) {
        case Ending::Exit:
            QTest::mousePress(main->findChild<QPushButton *>(QStringLiteral("cmdExit")), Qt::LeftButton);
            break;
        case Ending::CloseBox:
            main->close();
            break;
        case Ending::LanguageChange:
            for (QAction *entry : main->findChild<QMenu *>(QStringLiteral("menuLanguages"))->actions())
                if (entry->data().toString() == QLatin1String("de"))
                    entry->trigger();
            break;
        case Ending::DeclinedReconnect:
            break;  // the probe never answers
        }
    });
    QApplication::exec();
    return LoopReturned;
}

}  // namespace

class TestWinKX380Ends : public QObject {
    Q_OBJECT
private slots:
    void endings_data();
    void endings();
};

void TestWinKX380Ends::endings_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("Exit") << Ending::Exit;
    QTest::newRow("closeBox") << Ending::CloseBox;
    QTest::newRow("languageChange") << Ending::LanguageChange;
    QTest::newRow("declinedReconnect") << Ending::DeclinedReconnect;
}

void TestWinKX380Ends::endings()
{
    QFETCH(Ending, ending);
    kx38x::ProbeSimConfig config;
    if (ending == Ending::DeclinedReconnect)
        config.fault = kx38x::SimFault::Silent;
    VerifyPortGivenBack(RunAndReopen(Com, config, [ending] { return RunWinKX380(ending); }));
}

QTEST_APPLESS_MAIN(TestWinKX380Ends)
#include "tst_WinKX380Ends.moc"
