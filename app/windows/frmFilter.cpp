/*
 * Builds the filter table as a grid of labels placed at fixed pixel positions. The selection state
 * is kept in globals shared by the free helpers and the window. Show runs FormLoad, which builds
 * the grid, collects the cells back by object name in number order, confirms filterIndex, which
 * emits Signals_changeFilter, and sizes and places the window. Hide runs FormHide, which deletes
 * the cells. Each cell's filter turns a mouse press into a confirmation, and Up, Down and Return
 * into cursor moves and a confirmation, all through SelectFilterRow. Row 0 is the header and rows
 * 1 to 8 are the filters.
 */
#include "frmFilter.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPalette>

#include "CommonRoutines.h"
#include "FormTexts.h"
#include "GuiKX38x.h"
#include "ParamRecord.h"
#include "ScreenPlacement.h"
#include "ui_frmFilter.h"

const QString GridFilterPrefix = QStringLiteral("LbGridFilter_");
const short GridRowCount = FilterCount + 1;
// The widths add up to 650, the starting GridWidth; BuildFilterGrid sums them again.
const int GridColumnWidths[GridColumnCount] = {30, 60, 110, 150, 180, 120};
// GridHeight starts at 9 rows of 20 pixels, which is 180.
int GridLeft = 5, GridTop = 20, GridWidth = 650, GridHeight = 180;
short ConfirmedRow = -1;
short RequestedRow = -1;
short CursorRow = -1;
QList<QWidget *> GridWidgets;
QList<QLabel *> GridLabels;

namespace {

constexpr int RowHeight = 20;

// Figures of filters F1 to F8: bandwidth (Hz), rejection of the mains
// frequency, settling time (ms), maximum sample rate (S/s), minimum reading
// rate (s). "no notch" is translated, the figures are not.
struct FilterFigures {
    const char *bandwidth;
    const char *rejection;
    const char *settling;
    const char *sampleRate;
    const char *minReadingRate;
};
// CellText compares pointers with NoNotch, so only entries that point to this array are
// translated.
const char NoNotch[] = QT_TRANSLATE_NOOP("frmFilter", "no notch");
const FilterFigures Figures[FilterCount] = {
    {"28", "25dB@60Hz", "20", "22", "0.1"},
    {"24", "25dB@50Hz", "23", "20", "0.1"},
    {"8", NoNotch, "63", "12", "0.15"},
    {"4.7", "80dB@60Hz", "100", "8", "0.15"},
    {"4", "65dB@50/60Hz", "125", "6.6", "0.2"},
    {"4", "80dB@50Hz", "125", "6.6", "0.2"},
    {"3.2", NoNotch, "150", "5.9", "0.25"},
    {"2.3", "67dB@50/60Hz", "200", "4.4", "0.3"},
};

// Row 0 gives the headers, with an empty corner cell. Rows 1 to 8 read Figures[row - 1], so row
// must lie in 0 to 8.
QString CellText(int row, int column)
{
    if (row == 0) {
        switch (column) {
        case 1: return frmFilter::tr("Filter") + QStringLiteral("(Hz)");
        case 2: return frmFilter::tr("Rejection to mains");
        case 3: return frmFilter::tr("Settling time") + QStringLiteral("(ms)");
        case 4: return frmFilter::tr("Max Sample rate") + QStringLiteral("(S/s)");
        case 5: return frmFilter::tr("Min Reading Rate") + QStringLiteral("(s)");
        default: return QString();
        }
    }
    const FilterFigures &f = Figures[row - 1];
    switch (column) {
    case 0: return QStringLiteral("F") + QString::number(row);
    case 1: return QString::fromLatin1(f.bandwidth);
    case 2: return f.rejection == NoNotch ? frmFilter::tr(NoNotch) : QString::fromLatin1(f.rejection);
    case 3: return QString::fromLatin1(f.settling);
    case 4: return QString::fromLatin1(f.sampleRate);
    default: return QString::fromLatin1(f.minReadingRate);
    }
}

void SetCellColour(QWidget *cell, QPalette::ColorRole role, const QColor &colour)
{
    QPalette palette = cell->palette();
    palette.setColor(role, colour);  // every colour group
    cell->setPalette(palette);
}

void PaintRow(short row, const QColor &colour)
{
    for (int column = 0; column < GridColumnCount; ++column) {
        // Cells are numbered row by row, so row 3, column 2 is cell 20. The range check turns row
        // -1, or a call when the grid is empty, into a no-op.
        const int n = row * GridColumnCount + column;
        if (n >= 0 && n < GridLabels.size())
            SetCellColour(GridLabels[n], QPalette::Window, colour);
    }
}

void FocusRow(short row)
{
    // Focus goes to the row's first cell, so the next key arrives through that cell's filter.
    const int n = row * GridColumnCount;
    if (n >= 0 && n < GridLabels.size())
        GridLabels[n]->setFocus(Qt::OtherFocusReason);
}

} // namespace

frmFilter::frmFilter(QWidget *parent) : QMainWindow(parent), ui(new Ui::frmFilter)
{
    setWindowFlags(Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    ui->setupUi(this);
    FormTexts::FitTextsOf(this);
    setWindowTitle(tr("Filter"));
    windowFilter = new FrmFilterEventFilter(this, this);
    installEventFilter(windowFilter);
}

frmFilter::~frmFilter()
{
    // The base destructor hides the window; its Hide must not reach a
    // half-destroyed owner.
    removeEventFilter(windowFilter);
    // FormHide runs while the window is still whole; gridDeleted keeps it from deleting the cells
    // twice.
    FormHide();
    delete ui;
}

void BuildFilterGrid(frmFilter *window)
{
    GridLeft = 5;
    GridTop = 20;
    GridWidth = 0;
    for (int w : GridColumnWidths)
        GridWidth += w;
    GridHeight = GridRowCount * RowHeight;
    // The old row numbers refer to deleted cells; a new grid starts with no row painted or
    // confirmed.
    ConfirmedRow = RequestedRow = CursorRow = -1;

    const QColor windowColour = window->palette().color(QPalette::Window);
    int n = 0;
    int y = GridTop;
    for (int row = 0; row < GridRowCount; ++row) {
        int x = GridLeft;
        for (int column = 0; column < GridColumnCount; ++column) {
            auto *cell = new QLabel(CellText(row, column), window);
            // Cells are numbered row by row, as PaintRow, FocusRow and FilterRowOfLabel expect.
            cell->setObjectName(GridFilterPrefix + QString::number(n));
            cell->setFont(QFont(QStringLiteral("Arial"), 8));
            // A child added to a window that is already showing stays hidden until it is shown.
            cell->show();
            cell->setFixedSize(GridColumnWidths[column], RowHeight);
            cell->move(x, y);
            cell->setFrameShape(QFrame::StyledPanel);
            cell->setFrameShadow(QFrame::Sunken);
            SetCellColour(cell, QPalette::WindowText, QColor(1, 1, 1));
            cell->setAutoFillBackground(true);
            if (row == 0) {
                cell->setAlignment(Qt::AlignCenter);
                SetCellColour(cell, QPalette::Window, windowColour);
            } else if (column == 0) {
                cell->setAlignment(Qt::AlignLeft);
                SetCellColour(cell, QPalette::Window, windowColour);
            } else {
                cell->setAlignment(Qt::AlignRight);
                SetCellColour(cell, QPalette::Window, Qt::white);
            }
            // Child of its cell, so it goes with it.
            cell->installEventFilter(new LbGridFilterEventFilter(window, cell));
            x += cell->width();
            ++n;
        }
        y += RowHeight;
    }
}

// Keeps widgets whose name contains prefix plus an underscore followed by a number, and sorts them
// by that number, so that cell 10 comes after cell 9 and not after cell 1.
QList<QWidget *> SortedGridLabels(QWidget *window, const QString &prefix)
{
    const QString key = prefix + QLatin1Char('_');
    QList<QPair<int, QWidget *>> numbered;
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        const QString name = w->objectName();
        const int at = name.indexOf(key);
        if (at < 0)
            continue;
        bool ok = false;
        const int number = name.mid(at + key.size()).toInt(&ok);
        if (ok)
            numbered.append({number, w});
    }
    std::sort(numbered.begin(), numbered.end(),
              [](const QPair<int, QWidget *> &a, const QPair<int, QWidget *> &b) { return a.first < b.first; });
    QList<QWidget *> sorted;
    for (const auto &entry : numbered)
        sorted.append(entry.second);
    return sorted;
}

QList<QLabel *> CastToLabels(const QList<QWidget *> &widgets)
{
    QList<QLabel *> labels;
    for (QWidget *w : widgets)
        labels.append(qobject_cast<QLabel *>(w));
    return labels;
}

short FilterRowOfLabel(const QObject *label)
{
    // For example, "LbGridFilter_20" gives 20 / 6, which is row 3.
    return short(label->objectName().mid(GridFilterPrefix.size()).toInt() / GridColumnCount);
}

void SelectFilterRow(frmFilter *window, short row, bool cursorOnly)
{
    // This is recorded even when the row is rejected below, so the next Up or Down starts from it.
    RequestedRow = row;
    // The old cursor row is painted white, unless it is the confirmed row, which keeps its colour.
    if (CursorRow != -1 && CursorRow != ConfirmedRow)
        PaintRow(CursorRow, Qt::white);
    // Only the eight filter rows can be chosen.
    if (row < 1 || row > GridRowCount - 1 || row == ConfirmedRow)
        return;
    // Moving the cursor never changes filterIndex or emits. The highlight is painted only once
    // some row is confirmed.
    if (cursorOnly) {
        if (ConfirmedRow != -1)
            PaintRow(row, window->palette().color(QPalette::Highlight));
        CursorRow = row;
        FocusRow(row);
        return;
    }
    if (ConfirmedRow != -1)
        PaintRow(ConfirmedRow, Qt::white);
    PaintRow(row, window->palette().color(QPalette::Link));
    ConfirmedRow = RequestedRow = CursorRow = row;
    // Storing the row here makes the next show confirm the same filter.
    window->filterIndex = row;
    emit window->Signals_changeFilter(row);
    FocusRow(row);
}

void frmFilter::FormLoad()
{
    // A show that follows a show without a hide must not stack a second
    // table on the first.
    if (!gridDeleted)
        FormHide();
    gridDeleted = false;
    BuildFilterGrid(this);
    // The prefix loses its underscore because SortedGridLabels adds one.
    GridWidgets = SortedGridLabels(this, GridFilterPrefix.left(GridFilterPrefix.size() - 1));
    GridLabels = CastToLabels(GridWidgets);
    // A new grid has no confirmed row, so every show confirms filterIndex again and emits the
    // signal. A value outside 1 to 8 confirms nothing.
    SelectFilterRow(this, filterIndex, false);

    const int w = ui->cmdClose->width();
    const int h = ui->cmdClose->height();
    // The button's right edge lines up with the grid's right edge. Its top is one button height
    // below GridHeight, which is measured from 0, not from GridTop.
    ui->cmdClose->move(GridLeft + GridWidth - w, GridHeight + h);

    const int width = GridLeft + GridWidth + 5;
    const int height = ui->cmdClose->y() + h + 5;
    // The window is 5 + 650 + 5 = 660 pixels wide. With refWidth 400, d is 130, and the window's
    // left edge goes 130 pixels left of posX, so its centre sits on the reference's centre.
    const int d = (width - refWidth) / 2;
    setGeometry(posX - std::abs(d), posY, width, height);
    // Equal minimum and maximum sizes fix the window's size.
    setMinimumSize(width, height);
    setMaximumSize(width, height);
    KeepOnScreen(this, QPoint(posX + refWidth / 2, posY));
}

void frmFilter::FormHide()
{
    if (gridDeleted)
        return;
    // Each cell's filter is a child of the cell and is deleted with it. Emptying the lists turns
    // PaintRow and FocusRow into no-ops until the next build.
    for (QLabel *cell : std::as_const(GridLabels))
        delete cell;
    GridLabels.clear();
    GridWidgets.clear();
    gridDeleted = true;
}

void frmFilter::MouseButtonPressLbGridFilter(QObject *obj)
{
    SelectFilterRow(this, FilterRowOfLabel(obj), false);
}

void frmFilter::KeyPressLbGridFilter(QEvent *event)
{
    const int key = static_cast<QKeyEvent *>(event)->key();
    const short last = GridRowCount - 1;
    switch (key) {
    case Qt::Key_Up:
        // The cursor moves from RequestedRow, not from the confirmed row.
        SelectFilterRow(this, short(CommonRoutines::MaxOf(RequestedRow - 1, 1)), true);
        break;
    case Qt::Key_Down:
        SelectFilterRow(this, short(CommonRoutines::MinOf(RequestedRow + 1, last)), true);
        break;
    case Qt::Key_Return:
        // Return confirms the cursor's row; it does nothing if no row has been requested yet.
        if (RequestedRow != -1)
            SelectFilterRow(this, short(CommonRoutines::MinOf(RequestedRow, last)), false);
        break;
    default:
        break;
    }
}

void frmFilter::on_cmdClose_pressed()
{
    // hide() sends a Hide event, which deletes the cells through FormHide.
    FilterWindowOpen = false;
    hide();
}

FrmFilterEventFilter::FrmFilterEventFilter(frmFilter *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool FrmFilterEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        owner->FormLoad();
        // Returning true keeps Show and Hide from the window's own handling.
        return true;
    case QEvent::Hide:
        owner->FormHide();
        return true;
    default:
        return QObject::eventFilter(obj, event);
    }
}

LbGridFilterEventFilter::LbGridFilterEventFilter(frmFilter *owner, QObject *parent)
    : QObject(parent), owner(owner)
{
}

bool LbGridFilterEventFilter::eventFilter(QObject *obj, QEvent *event)
{
    // Only objects whose name carries the cell prefix are handled; any other event or object goes
    // to the base filter.
    const bool cell = obj->objectName().contains(GridFilterPrefix);
    if (cell && event->type() == QEvent::MouseButtonPress) {
        owner->MouseButtonPressLbGridFilter(obj);
        return true;
    }
    if (cell && event->type() == QEvent::KeyPress) {
        owner->KeyPressLbGridFilter(event);
        return true;
    }
    return QObject::eventFilter(obj, event);
}
