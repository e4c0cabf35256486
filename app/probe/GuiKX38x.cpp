// The main window itself: form, language menu and translator, display
// colours, display mode, the minimised view and the window's events.
#include "GuiKX38x.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QLocale>
#include <QSerialPort>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "CommonRoutines.h"
#include "EntryEventFilters.h"
#include "FormTexts.h"
#include "MainWindow.h"
#include "MinGui.h"
#include "ParamRecord.h"
#include "chart.h"
#include "frmAvg.h"
#include "frmFilter.h"
#include "frmVoltBat.h"
#include "ui_GuiKX38x.h"

// Holds the display text colour packed as r + g*256 + b*65536. Slot_SetDisplay writes it, and
// Slot_Timer1 unpacks it to give the average labels back their normal colour after the red status.
// For example, r=255, g=128, b=0 packs to 255 + 32768 = 33023.
int DisplayTextRgb = 0;
QTranslator MainTranslator;
QString MainLanguage;

namespace {
// A function-local static is built on first use, so it does not depend on the order in which
// globals of other units start up. It stays empty until SetProcessExitHook is called, and while it
// is empty EndProcess ends the process with std::exit.
std::function<void(int)> &ProcessExitHook()
{
    static std::function<void(int)> hook;
    return hook;
}

// "WinKX38x_de.qm" -> "de".
QString LanguageCodeOfFile(const QString &fileName)
{
    // Cutting at the last '.' turns "WinKX38x_de.qm" into "WinKX38x_de", and taking what follows
    // the first '_' gives "de". If there is no '_', indexOf returns -1, so mid(0) gives the whole
    // base name.
    QString code = fileName.left(fileName.lastIndexOf(QLatin1Char('.')));
    return code.mid(code.indexOf(QLatin1Char('_')) + 1);
}
}  // namespace

// setupUi must run before anything here touches ui. loaded stays false through construction, so
// the textChanged handlers ignore the texts set during setup and retranslation.
GuiKX38x::GuiKX38x(QWidget *parent) : QMainWindow(parent), ui(new Ui::GuiKX38x)
{
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    // The form lets the averaging status overlap the end of its caption.
    FormTexts::KeepClearOf(ui->lbAvg, ui->lbTAvg);
    ChartRunning = false;
    ChartPausePhase = 0;
    txtFreqFilter = new TxtFreqEventFilter(this, this);
    ui->txtFreq->installEventFilter(txtFreqFilter);
    txtRateFilter = new TxtRateEventFilter(this, this);
    ui->txtRate->installEventFilter(txtRateFilter);
    loaded = false;
    // The menu is built before the language is loaded, so the entry for the stored code is already
    // checked when the translator is switched.
    BuildLanguageMenu();
    LoadLanguage(CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex));
    adjustSize();
    // The size is fixed only after the translated texts are in place, since retranslation can
    // change the widths that adjustSize measures.
    setFixedSize(width(), height());
}

GuiKX38x::~GuiKX38x()
{
    delete ui;
}

void GuiKX38x::BuildLanguageMenu()
{
    // The group is parented to the menu, which owns it. Being exclusive, checking one language
    // unchecks the others.
    auto *group = new QActionGroup(ui->menuLanguages);
    group->setExclusive(true);
    connect(group, &QActionGroup::triggered, this, &GuiKX38x::Slot_LanguageChanged);
    const QString current = CommonRoutines::CharsToQString(ParamRecord.LanguageCode, LanguageCodeLastIndex);
    // Each translation found in the resource directory gives one menu entry, sorted by name and
    // ignoring case. The entry is titled with QLocale's name for the language, and its data holds
    // the code that the triggered slot receives through the action.
    const QStringList files = QDir(QStringLiteral(":lang/Lang"))
                                  .entryList(QStringList(QStringLiteral("WinKX38x_*.qm")), QDir::Files,
                                             QDir::Name | QDir::IgnoreCase);
    for (const QString &file : files) {
        const QString code = LanguageCodeOfFile(file);
        auto *action = new QAction(QLocale::languageToString(QLocale(code).language()), this);
        action->setCheckable(true);
        action->setData(code);
        ui->menuLanguages->addAction(action);
        group->addAction(action);
        // If no file matches the stored code, no entry is checked.
        if (code == current)
            action->setChecked(true);
    }
}

void GuiKX38x::LoadLanguage(const QString &code)
{
    // Asking for the language already in force skips the locale change, the translator swap and
    // the retranslation.
    if (code == MainLanguage)
        return;
    MainLanguage = code;
    // The default locale and MainLanguage change even when the .qm file fails to load below.
    QLocale::setDefault(QLocale(code));
    SwitchTranslator(MainTranslator, QStringLiteral("WinKX38x_%1.qm").arg(code));
}

void GuiKX38x::SwitchTranslator(QTranslator &translator, const QString &fileName)
{
    // The translator is removed before it is reloaded. If the load fails it stays removed and
    // returns early, so retranslateUi is not run, the form keeps its current texts, and the stored
    // LanguageCode is left unchanged.
    QCoreApplication::removeTranslator(&translator);
    if (!translator.load(fileName, QStringLiteral(":lang/Lang")))
        return;
    QCoreApplication::installTranslator(&translator);
    // The form's texts empty the two entry fields; what they show is the
    // user's, and an emptied field would fail its check as soon as the
    // focus leaves it (the language notice takes the focus).
    const QString freq = ui->txtFreq->text();
    const QString rate = ui->txtRate->text();
    ui->retranslateUi(this);
    ui->txtFreq->setText(freq);
    ui->txtRate->setText(rate);
    // The stored code is taken from the file that actually loaded.
    CommonRoutines::QStringToChars(LanguageCodeOfFile(fileName), ParamRecord.LanguageCode, LanguageCodeLastIndex);
}

void GuiKX38x::Slot_SetDisplay()
{
    QPalette background;
    // The frame gets only the background colour, and each listed label gets only the text colour.
    // Roles left unset are still inherited from the parent.
    background.setBrush(QPalette::Window, QBrush(ParamRecord.Colours[DisplayBackground]));
    ui->frDisplay->setPalette(background);

    QPalette text;
    text.setBrush(QPalette::WindowText, QBrush(ParamRecord.Colours[DisplayText]));
    QLabel *const labels[] = {ui->lbMisura, ui->lbUnit,   ui->lbFreq,  ui->lbTFreq,  ui->lbFilter,  ui->lbTemp,
                              ui->lbTTemp,  ui->lbBat,    ui->lbAvg,   ui->lbTAvg,   ui->lbX,       ui->lbY,
                              ui->lbZ,      ui->lbTot,    ui->lbReadX, ui->lbReadY,  ui->lbReadZ,   ui->lbReadTot,
                              ui->lbUnitX,  ui->lbUnitY,  ui->lbUnitZ, ui->lbUnitTot};
    for (QLabel *label : labels)
        label->setPalette(text);

    // The colour is read back from a label that has just been set, so DisplayTextRgb holds the
    // colour actually shown.
    const QColor shown = ui->lbTAvg->palette().color(QPalette::WindowText);
    DisplayTextRgb = CommonRoutines::PackRgb(shown.red(), shown.green(), shown.blue());
}

// When xyz is true, the four axis rows are shown and the single reading is hidden. The button then
// names the other mode. on_cmdXYZ_pressed passes in the current TotalOnly and stores the returned
// !xyz back into it, so each press flips the mode.
bool GuiKX38x::SetDisplayMode(bool xyz)
{
    ui->lbMisura->setVisible(!xyz);
    ui->lbUnit->setVisible(!xyz);
    QLabel *const rows[] = {ui->lbX,     ui->lbY,     ui->lbZ,       ui->lbTot,   ui->lbReadX,  ui->lbReadY,
                            ui->lbReadZ, ui->lbReadTot, ui->lbUnitX, ui->lbUnitY, ui->lbUnitZ, ui->lbUnitTot};
    for (QLabel *label : rows)
        label->setVisible(xyz);
    ui->cmdXYZ->setText(xyz ? tr("TOT") : tr("XYZ"));
    return !xyz;
}

QString GuiKX38x::ProductTitle() const
{
    return QStringLiteral("WinKX380 Series v");
}

// Runs on every window-state change. It does not read the actual state; it toggles minGuiShown,
// swapping between MinGui and the tool windows the user opened. While MinGuiEnabled is off,
// minGuiShown keeps its value.
void GuiKX38x::FormResize()
{
    qDebug("FormResize: %d %d %p", minGuiShown, ParamRecord.MinGuiEnabled, static_cast<void *>(MinGuiWindow));
    if (!ParamRecord.MinGuiEnabled)
        return;
    // The two arrays run in parallel: index i refers to the same window in both.
    QWidget *const windows[] = {FilterWindow, AvgWindow, VoltBatWindow};
    const bool open[] = {FilterWindowOpen, AvgWindowOpen, VoltBatWindowOpen};
    if (!minGuiShown) {
        minGuiShown = true;
        if (MinGuiWindow)
            MinGuiWindow->show();
        qDebug("FormResize: MinGui show");
        for (int i = 0; i < 3; ++i)
            if (open[i] && windows[i])
                windows[i]->hide();
    } else {
        minGuiShown = false;
        if (MinGuiWindow)
            MinGuiWindow->hide();
        for (int i = 0; i < 3; ++i)
            if (open[i] && windows[i])
                windows[i]->show();
    }
}

bool GuiKX38x::event(QEvent *e)
{
    // A close goes through FormUnload. If accepted, EndProcess does not come back unless a hook is
    // set. If refused, the event is ignored and the window stays open. Returning true keeps
    // QMainWindow from handling the close again.
    if (e->type() == QEvent::Close) {
        if (FormUnload()) {
            e->accept();
            EndProcess(0);
        } else {
            e->ignore();
        }
        return true;
    }
    if (e->type() == QEvent::WindowStateChange)
        FormResize();
    return QMainWindow::event(e);
}

void GuiKX38x::Slot_Timer_Cursor()
{
    // CursorTimer is null until FormLoad runs. Stopping it makes the arrow cursor come back once
    // per start.
    if (CursorTimer)
        CursorTimer->stop();
    setCursor(Qt::ArrowCursor);
}

void GuiKX38x::EndProcess(int code)
{
    // std::exit destroys no window, so the port would stay open to the very
    // end, and on a line that outlives the process (a pty) its exclusive
    // flag and its lock file would stay behind: give it back first.
    if (GuiKX38xWindow && GuiKX38xWindow->port && GuiKX38xWindow->port->isOpen()) {
        GuiKX38xWindow->port->flush();
        GuiKX38xWindow->port->close();
    }
    if (ProcessExitHook()) {
        ProcessExitHook()(code);
        return;
    }
    std::fflush(nullptr);
    std::exit(code);
}

void GuiKX38x::SetProcessExitHook(std::function<void(int)> hook)
{
    // Passing an empty function brings back the std::exit ending.
    ProcessExitHook() = std::move(hook);
}
