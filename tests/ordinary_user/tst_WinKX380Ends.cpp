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

namespace {

constexpr int Com = 3;

QString CommandLine() { return QStringLiteral("COM=%1").arg(Com); }

// The program as its main starts it with "COM=3", ended as a user ends it:
// Exit or the close box answered Yes, a language change, or no to the
// reconnect question after the probe never answered.
int RunWinKX380(const QString &ending)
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
        if (ending == QLatin1String("Exit")) {
            QTest::mousePress(main->findChild<QPushButton *>(QStringLiteral("cmdExit")), Qt::LeftButton);
        } else if (ending == QLatin1String("closeBox")) {
            main->close();
        } else if (ending == QLatin1String("languageChange")) {
            for (QAction *entry : main->findChild<QMenu *>(QStringLiteral("menuLanguages"))->actions())
                if (entry->data().toString() == QLatin1String("de"))
                    entry->trigger();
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
    QTest::addColumn<QString>("ending");
    for (const char *ending : {"Exit", "closeBox", "languageChange", "declinedReconnect"})
        QTest::newRow(ending) << QString::fromLatin1(ending);
}

void TestWinKX380Ends::endings()
{
    QFETCH(QString, ending);
    kx38x::ProbeSimConfig config;
    if (ending == QLatin1String("declinedReconnect"))
        config.fault = kx38x::SimFault::Silent;
    VerifyPortGivenBack(RunAndReopen(Com, config, ending));
}

KX38X_USER_RUN_MAIN(TestWinKX380Ends, RunWinKX380)
#include "tst_WinKX380Ends.moc"
