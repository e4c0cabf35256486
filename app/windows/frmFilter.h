// The filter table window: the probe's eight filters F1 to F8 with their
// figures, a keyboard cursor (Up, Down, Return) and mouse confirmation.
// The confirmed filter is announced with Signals_changeFilter, also at
// every show. The table's cells are labels built at every show and deleted
// at every hide.
#pragma once

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QString>

class QEvent;
class QLabel;

namespace Ui {
class frmFilter;
}

// Object-name prefix of the table's cells, "LbGridFilter_" + cell number.
extern const QString GridFilterPrefix;
// The header row and one row per filter.
extern const short GridRowCount;
constexpr int GridColumnCount = 6;
extern const int GridColumnWidths[GridColumnCount];
extern int GridLeft, GridTop, GridWidth, GridHeight;
extern short ConfirmedRow;  // row last confirmed, -1 when none
extern short RequestedRow;  // the keyboard cursor's row, -1 when none
extern short CursorRow;     // row painted as cursor, -1 when none
extern QList<QWidget *> GridWidgets;
extern QList<QLabel *> GridLabels;  // cell (row, column) is row * 6 + column

class frmFilter : public QMainWindow {
    Q_OBJECT
public:
    explicit frmFilter(QWidget *parent = nullptr);
    ~frmFilter() override;

    // Written by the main window before it shows the window: its left edge,
    // top edge and width, and the filter to show as confirmed (1..8).
    int posX = 0, posY = 0, refWidth = 0;
    short filterIndex = 1;

    bool gridDeleted = true;

signals:
    void Signals_changeFilter(short v);

public slots:
    void FormLoad();
    void FormHide();
    void MouseButtonPressLbGridFilter(QObject *obj);
    void KeyPressLbGridFilter(QEvent *event);

private slots:
    void on_cmdClose_pressed();

private:
    Ui::frmFilter *ui;
    QObject *windowFilter;
};

void BuildFilterGrid(frmFilter *window);
QList<QWidget *> SortedGridLabels(QWidget *window, const QString &prefix);
QList<QLabel *> CastToLabels(const QList<QWidget *> &widgets);
short FilterRowOfLabel(const QObject *label);
void SelectFilterRow(frmFilter *window, short row, bool cursorOnly);

// The window's Show and Hide.
class FrmFilterEventFilter : public QObject {
    Q_OBJECT
public:
    explicit FrmFilterEventFilter(frmFilter *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmFilter *owner;
};

// One per table cell: mouse presses and keys.
class LbGridFilterEventFilter : public QObject {
    Q_OBJECT
public:
    explicit LbGridFilterEventFilter(frmFilter *owner, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *obj, QEvent *event) override;

private:
    frmFilter *owner;
};
