/*
 * Sets up the shared parts of the ordinary-user tests. UserProbe starts the virtual probe and
 * prepares the folders. RunAndReopen runs the program in a child process as the user, then opens
 * the port as that same user. UserRunMain decides, for each process, whether to run the tests or
 * the program. The child execs this same binary with ProgramOption, so both halves of a test live
 * in one executable.
 */
#include "UserRun.h"

#include "FormTexts.h"
#include "OrdinaryUser.h"
#include "PortNames.h"
#include "SerialLine.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstring>

#include <unistd.h>

namespace {

const char *const ProgramOption = "--program";

}  // namespace

UserProbe::UserProbe(int com, const kx38x::ProbeSimConfig &config)
    : ports_(QDir::tempPath() + QStringLiteral("/kx38x-ports-XXXXXX")),
      work_(QDir::tempPath() + QStringLiteral("/kx38x-user-XXXXXX")),
      sim_(config),
      workPath_(QFile::encodeName(work_.path()))
{
    const std::string folder = QFile::encodeName(ports_.path()).toStdString();
    // Short-circuit order: the simulator is started only once both temporary folders exist.
    if (!ports_.isValid() || !work_.isValid() || !sim_.Start(folder, com)) {
        error_ = QStringLiteral("no probe: ") + QString::fromStdString(sim_.ErrorText());
        return;
    }
    // The working folder is chowned only when Dropping() holds, so that the user can write in it.
    if (!ordinaryuser::HandLineTo(sim_.SlavePath(), folder) ||
        (ordinaryuser::Dropping() && ::chown(workPath_.constData(), ordinaryuser::Uid(), ordinaryuser::Gid()) != 0)) {
        error_ = QStringLiteral("the line or the working folder could not be handed to the user");
        return;
    }
    // The variable is set only when everything above succeeded, so a failed probe leaves the
    // environment as it was.
    qputenv(kx38x::kPortsFolderVariable, QByteArray::fromStdString(folder));
}

UserProbe::~UserProbe()
{
    sim_.Stop();
    qunsetenv(kx38x::kPortsFolderVariable);
}

PortAfterwards RunAndReopen(int com, kx38x::ProbeSimConfig config, const QString &ending)
{
    PortAfterwards after;
    // The config is taken by value, so this override leaves the caller's copy unchanged.
    config.freeLineAfterClose = false;
    UserProbe probe(com, config);
    if (!probe.Error().isEmpty()) {
        qWarning("%s", qPrintable(probe.Error()));
        // On this early return the defaults -1, -1 and true make VerifyPortGivenBack fail.
        return after;
    }

    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    const QByteArray endingArg = ending.toLocal8Bit();
    after.programExit = ordinaryuser::Run([&] {
        ::alarm(90);
        if (::chdir(probe.WorkPath().constData()) != 0)
            return 1;
        ::execl(self.constData(), "program", ProgramOption, endingArg.constData(), static_cast<char *>(nullptr));
        // Reached only if execl fails; 1 above means chdir failed.
        return 2;
    });

    const std::string port = "COM" + std::to_string(com);
    after.reopen = ordinaryuser::Run([&] {
        kx38x::SerialLine line;
        if (!line.Open(port))
            return 10 + int(line.OpenFailure());
        line.Close();
        return 0;
    });
    after.lockFileLeft = QFile::exists(QString::fromStdString(ordinaryuser::LockFilePath(probe.Sim().SlavePath())));
    return after;
}

void VerifyPortGivenBack(const PortAfterwards &after)
{
    QCOMPARE(after.programExit, 0);
    QCOMPARE(after.reopen, 0);
    QVERIFY(!after.lockFileLeft);
}

void ActWhen(std::function<bool()> ready, std::function<void()> act)
{
    auto *timer = new QTimer(qApp);
    // Stopping the timer before act() runs makes act() run only once, even if act() runs the event
    // loop again.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, ready = std::move(ready), act = std::move(act)] {
        if (!ready())
            return;
        timer->stop();
        act();
    });
    timer->start(20);
}

int UserRunMain(int argc, char **argv, QObject *tests, const std::function<int(const QString &)> &program)
{
    if (argc == 3 && std::strcmp(argv[1], ProgramOption) == 0) {
        const QString ending = QString::fromLocal8Bit(argv[2]);
        // A count of 1 keeps the option and ending out of what QApplication parses.
        int programArgc = 1;
        QApplication app(programArgc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        FormTexts::SetUp();
        return program(ending);
    }
    return QTest::qExec(tests, argc, argv);
}
