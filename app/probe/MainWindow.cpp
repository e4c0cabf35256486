/*
 * Runs the program's start-up up to the hand-over to the measurement window. The Show event,
 * caught by FrmMainwindowEventFilter, calls FormLoad, which fills ParamRecord from defaults and
 * Param.dat, installs the stored language, creates the two other windows and takes the port from
 * the command line or the user's choice. A timer, the RS232 button or Return in the list then
 * hands over once. Param.dat is written only through Slot_WriteParamBinFile, which the other
 * windows reach by their signals.
 */
#include "MainWindow.h"

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "PortNames.h"
#include "Settings.h"
#include "ui_MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QTimer>
#include <QTranslator>

#include <cstdlib>
#include <cstring>

GuiKX38x *GuiKX38xWindow = nullptr;
Settings *SettingsWindow = nullptr;
chart *ChartWindow = nullptr;
QTimer *StartTimer = nullptr;
QTranslator *PortTranslator = nullptr;
QString PortLanguage;

namespace {

// Friendly names of the listed ports, in the order ListPorts gives them.
QStringList SystemPortNames()
{
    QStringList names;
    for (const kx38x::PortEntry &e : kx38x::ListPorts())
        names << QString::fromStdString(e.friendlyName);
    return names;
}

void ExitProcess(int exitCode) { std::exit(exitCode); }

}  // namespace

QString (*MainWindow::CommandLineSource)() = &CommonRoutines::JoinedCommandLine;
QStringList (*MainWindow::PortNameSource)() = &SystemPortNames;
void (*MainWindow::EndProcess)(int) = &ExitProcess;

// PortTranslator is made once, owned by the application, and reused by every later language
// switch.
MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent), loaded(false), ui(new Ui::MainWindow), handedOver(false)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    // No title bar and no close button: cmdExit is the way out.
    setWindowFlags(Qt::CustomizeWindowHint);
    // The filters are children of the window, so they go with it.
    auto *windowFilter = new FrmMainwindowEventFilter(this);
    windowFilter->setParent(this);
    installEventFilter(windowFilter);
    auto *portFilter = new CbxPortDevEventFilter(this);
    portFilter->setParent(this);
    ui->ComboPortDevice->installEventFilter(portFilter);
    connect(ui->ComboPortDevice, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this](int index) { on_ComboPortDevice_currentIndexChanged(ui->ComboPortDevice->itemText(index)); });
    if (!PortTranslator)
        PortTranslator = new QTranslator(QCoreApplication::instance());
    loaded = false;
}

MainWindow::~MainWindow() { delete ui; }

// "COMM=" does not contain "COM=", so the second search is needed. For "COM=12 /x" the two
// characters "12" give 12; "COMM=5" gives 5; "COM=x" fails the conversion, stores 0 and still
// returns true. Without either text, port is left untouched.
bool MainWindow::PortFromCommandLine(const QString &commandLine, qint32 *port)
{
    int at = commandLine.indexOf(QStringLiteral("COM="));
    int skip = 4;
    if (at < 0) {
        at = commandLine.indexOf(QStringLiteral("COMM="));
        skip = 5;
    }
    if (at < 0)
        return false;
    bool ok = false;
    const int value = commandLine.mid(at + skip, 2).trimmed().toInt(&ok, 10);
    *port = ok ? value : 0;
    return true;
}

void MainWindow::ReadParamFile(const QString &fileName) { ::ReadParamFile(fileName); }

void MainWindow::SetFixedHeight(int height)
{
    setMaximumHeight(height);
    setMinimumHeight(height);
    const QRect g = geometry();
    setGeometry(g.x(), g.y(), g.width(), height);
}

void MainWindow::FormLoad()
{
    if (loaded)
        return;

    ParamFileName = QStringLiteral("Param.dat");
    SetParamDefaultTables();
    // Defaults are set before the file is read, so the values read replace them.
    ReadParamFile(ParamFileName);
    LoadLanguage(CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex));

    // A port from the command line replaces the stored one in ParamRecord but is not written back
    // here.
    const bool portGiven = PortFromCommandLine(CommandLineSource(), &ParamRecord.ComPort);

    GuiKX38xWindow = new GuiKX38x();
    SettingsWindow = new Settings();
    connect(GuiKX38xWindow, &GuiKX38x::Signals_WriteParamBinFile, this, &MainWindow::Slot_WriteParamBinFile);
    connect(SettingsWindow, &Settings::Signals_WriteParamBinFile, this, &MainWindow::Slot_WriteParamBinFile);

    if (portGiven) {
        ui->gbSelcetComm->hide();
        ui->cmdExit->hide();
        SetFixedHeight(160);
        StartTimer = new QTimer(this);
        connect(StartTimer, &QTimer::timeout, this, &MainWindow::Timer1);
        StartTimer->start(2000);
    } else {
        ui->gbSelcetComm->show();
        ui->cmdExit->show();
        SetFixedHeight(250);
        for (const QString &name : PortNameSource()) {
            if (name.contains(QStringLiteral("COM")))
                ui->ComboPortDevice->addItem(name);
        }
        if (ui->ComboPortDevice->count() == 0) {
            ui->CMBRS232->setEnabled(false);
            QMessageBox box(QMessageBox::Critical, QString(), tr("No COMM PORTs Available"));
            box.exec();
            // With the default EndProcess this does not return; when tests replace it, FormLoad
            // still ends marked loaded.
            EndProcess(0);
            loaded = true;
            return;
        }
        ui->CMBRS232->setEnabled(true);
        int chosen = -1;
        // Picks the first entry whose text contains the stored COM number.
        for (int i = 0; i < ui->ComboPortDevice->count() && chosen < 0; ++i) {
            if (CommonRoutines::ContainsComNumber(ui->ComboPortDevice->itemText(i), ParamRecord.ComPort))
                chosen = i;
        }
        if (chosen >= 0) {
            ui->ComboPortDevice->setCurrentIndex(chosen);
        } else {
            // loaded is still false, so the index change does not store the port; it is stored and
            // written here instead.
            ui->ComboPortDevice->setCurrentIndex(0);
            ParamRecord.ComPort = CommonRoutines::ComNumberFromText(ui->ComboPortDevice->itemText(0));
            Slot_WriteParamBinFile(ParamFileName);
        }
        ui->ComboPortDevice->setFocus(Qt::OtherFocusReason);
    }
    loaded = true;
}

void MainWindow::KeyPress_ComboPortDevice() { on_CMBRS232_pressed(); }

void MainWindow::Slot_WriteParamBinFile(QString fileName) { WriteParamFile(fileName); }

void MainWindow::on_ComboPortDevice_currentIndexChanged(QString arg1)
{
    Q_UNUSED(arg1);
    // Before FormLoad finishes, filling and presetting the list must not overwrite the stored
    // port.
    if (!loaded)
        return;
    ParamRecord.ComPort = CommonRoutines::ComNumberFromText(ui->ComboPortDevice->currentText());
    Slot_WriteParamBinFile(ParamFileName);
}

void MainWindow::on_CMBRS232_pressed()
{
    if (handedOver || !GuiKX38xWindow)
        return;
    handedOver = true;

    ParamRecord.ComPort = CommonRoutines::ComNumberFromText(ui->ComboPortDevice->currentText());
    Slot_WriteParamBinFile(ParamFileName);

    // English for this window's translator, but LanguageCode keeps the
    // stored code (it is written back at shut-down).
    char stored[sizeof ParamRecord.LanguageCode];
    // LoadLanguage writes the loaded code into LanguageCode, so the stored bytes are saved and put
    // back around it.
    std::memcpy(stored, ParamRecord.LanguageCode, sizeof stored);
    LoadLanguage(QStringLiteral("en"));
    std::memcpy(ParamRecord.LanguageCode, stored, sizeof stored);

    hide();
    GuiKX38xWindow->FormLoad();
    GuiKX38xWindow->show();
    GuiKX38xWindow->FormActivate();
}

void MainWindow::Timer1()
{
    // Stopped first so that the timer fires only once.
    if (StartTimer)
        StartTimer->stop();
    if (handedOver || !GuiKX38xWindow)
        return;
    handedOver = true;
    hide();
    GuiKX38xWindow->show();
    GuiKX38xWindow->FormLoad();
    GuiKX38xWindow->FormActivate();
}

void MainWindow::on_cmdExit_pressed() { close(); }

void MainWindow::LoadLanguage(const QString &code)
{
    // A code equal to the last one does nothing; e.g. "de" loads "WinKX38x_de.qm" from
    // ":lang/Lang".
    if (code == PortLanguage)
        return;
    PortLanguage = code;
    QLocale::setDefault(QLocale(code));
    SwitchTranslator(PortTranslator, QStringLiteral("WinKX38x_%1.qm").arg(code));
}

void MainWindow::SwitchTranslator(QTranslator *translator, const QString &fileName)
{
    // Removed first; if the new file fails to load, the translator stays removed, the texts are
    // left as they are and LanguageCode is not changed.
    QCoreApplication::removeTranslator(translator);
    if (!translator->load(fileName, QStringLiteral(":lang/Lang")))
        return;
    QCoreApplication::installTranslator(translator);

    setWindowTitle(tr("MainWindow"));
    ui->gbSelcetComm->setTitle(tr("Please select comm port"));
    ui->CMBRS232->setText(tr("RS232"));
    ui->cmdExit->setText(tr("Exit"));

    // Takes the code back from the file name: "WinKX38x_de.qm" gives "WinKX38x_de", then "de".
    QString code = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
    code = code.mid(code.indexOf(QLatin1Char('_')) + 1);
    CommonRoutines::QStringToChars(code, ParamRecord.LanguageCode, LanguageCodeLastIndex);
}

bool FrmMainwindowEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    // The Show event is consumed after FormLoad; its loaded flag makes later shows do nothing.
    if (event->type() == QEvent::Show) {
        owner->FormLoad();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CbxPortDevEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Consumed so that the combo box does not act on the key too; other keys pass on.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            owner->KeyPress_ComboPortDevice();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
