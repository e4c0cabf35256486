// The driver test bench window: connects to a probe on COM1 through the
// TVX_KX38X library, calls its reading functions from ten buttons, polls
// the total or the axis fields every 50 ms and shows each call's status.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTimer>
#include <QWidget>

class QCloseEvent;

class TestDllForm : public QWidget {
    Q_OBJECT
public:
    explicit TestDllForm(QWidget *parent = nullptr);

    // "<code> - <text>" of a status, "" outside 0..18. With show set and a
    // code above 0 it first shows the text in a modal error box titled
    // "Test DLL".
    QString StatusText(int code, bool show);

    // Waits `ms` milliseconds, processing window events; neither midnight nor
    // a correction of the system clock changes the wait.
    static void delay(float ms);

    // The one handler of the button array.
    void cmdExec_Click(int index);

    // The controls, by the names of the form.
    QPushButton *cmdExec[10];
    QLabel *lbDisplay[4];
    QLabel *Label2;
    QTimer TimerT;
    QTimer TimerAxis;

    int ProbeHandle() const { return probeHandle; }
    bool TotalPolling() const { return totalPolling; }
    bool AxisPolling() const { return axisPolling; }

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void TimerT_Timer();
    void TimerAxis_Timer();

private:
    void SetConnected(bool connected);

    int probeHandle = 0;
    int timerStatus = 0;
    bool totalPolling = false;
    bool axisPolling = false;
    bool closing = false;
};
