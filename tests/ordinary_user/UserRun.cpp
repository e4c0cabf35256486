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

// Where Qt SerialPort and our serial layer keep the lock of a device.
QString LockFileOf(const QString &device)
{
    QString name = device.startsWith(QLatin1String("/dev/")) ? device.mid(5) : device;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QStringLiteral("/var/lock/LCK..") + name;
}

}  // namespace

PortAfterwards RunAndReopen(int com, kx38x::ProbeSimConfig config, const QString &ending)
{
    PortAfterwards after;
    QTemporaryDir ports(QDir::tempPath() + QStringLiteral("/kx38x-ports-XXXXXX"));
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/kx38x-user-XXXXXX"));
    config.freeLineAfterClose = false;
    kx38x::ProbeSimulator sim(config);
    const std::string folder = QFile::encodeName(ports.path()).toStdString();
    const QByteArray workPath = QFile::encodeName(work.path());
    if (!ports.isValid() || !work.isValid() || !sim.Start(folder, com)) {
        qWarning("no probe: %s", sim.ErrorText().c_str());
        return after;
    }
    if (!ordinaryuser::HandLineTo(sim.SlavePath(), folder) ||
        (ordinaryuser::Dropping() && ::chown(workPath.constData(), ordinaryuser::Uid(), ordinaryuser::Gid()) != 0)) {
        qWarning("the line or the folder could not be handed to the user");
        return after;
    }
    qputenv(kx38x::kPortsFolderVariable, QByteArray::fromStdString(folder));

    const QByteArray self = QFile::encodeName(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    const QByteArray endingArg = ending.toLocal8Bit();
    after.programExit = ordinaryuser::Run([&] {
        ::alarm(90);
        if (::chdir(workPath.constData()) != 0)
            return 1;
        ::execl(self.constData(), "program", ProgramOption, endingArg.constData(), static_cast<char *>(nullptr));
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
    after.lockFileLeft = QFile::exists(LockFileOf(QString::fromStdString(sim.SlavePath())));
    sim.Stop();
    qunsetenv(kx38x::kPortsFolderVariable);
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
        int programArgc = 1;
        QApplication app(programArgc, argv);
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        FormTexts::SetUp();
        return program(ending);
    }
    return QTest::qExec(tests, argc, argv);
}
