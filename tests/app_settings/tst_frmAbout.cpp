// The about window: its title, its two links and the cursor over them.
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QUrl>

#include "CommonRoutines.h"
#include "TempWorkDir.h"
#include "frmAbout.h"

namespace {

// Every URL the form passed to its opener, in call order. It is cleared before each test function,
// so a data row sees only its own click.
QList<QUrl> Opened;

// Records the URL and returns true as the opener's result.
bool RecordUrl(const QUrl &url)
{
    Opened.append(url);
    return true;
}

// Sends one mouse-move event with no button held to the widget's centre, giving both local and
// global coordinates. It goes straight to the widget through sendEvent, not through the window
// system.
void MoveOver(QWidget *widget)
{
    const QPointF at(widget->width() / 2.0, widget->height() / 2.0);
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT
private slots:
    // The opener hook is set once, before any window is built, so every click in every row lands
    // in Opened.
    void initTestCase() { AboutUrlOpener = RecordUrl; }
    void init() { Opened.clear(); }
    void titleCarriesReleaseAndDate();
    void linksOpen_data();
    void linksOpen();
    void cursorFollowsLabelsAndFrames_data();
    void cursorFollowsLabelsAndFrames();
};

void TestAbout::titleCarriesReleaseAndDate()
{
    TempWorkDir work;
    frmAbout w;
    // Before show the title is still the one from the form's design. The release title only
    // appears once the window is shown.
    QCOMPARE(w.windowTitle(), QStringLiteral("MainWindow"));
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("About - WinKX380 Series v3.07   11/09/2018"));
    QCOMPARE(w.findChild<QLabel *>("lbInternet")->text(), CommonRoutines::WebSiteAddress());
    QVERIFY(!(w.windowFlags() & Qt::WindowMinMaxButtonsHint));
    // Equal minimum and maximum sizes fix the window at 465 by 220.
    QCOMPARE(w.minimumSize(), QSize(465, 220));
    QCOMPARE(w.maximumSize(), QSize(465, 220));
}

void TestAbout::linksOpen_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("mailText");  // empty: the form's address
    QTest::addColumn<QString>("url");

    const QString site = QStringLiteral("http://") + CommonRoutines::WebSiteAddress();
    QTest::newRow("site") << "lbInternet" << int(Qt::LeftButton) << "" << site;
    QTest::newRow("site, right button") << "lbInternet" << int(Qt::RightButton) << "" << site;
    QTest::newRow("mail") << "lbEmail" << int(Qt::LeftButton) << ""
                          << "mailto:support@example.com?subject=Support TVX KX380";
    // The mail address is read from the label's text at the moment of the click, so changing the
    // text changes the mailto target.
    QTest::newRow("mail carries the label's text") << "lbEmail" << int(Qt::RightButton) << "help@example.org"
                                                   << "mailto:help@example.org?subject=Support TVX KX380";
}

void TestAbout::linksOpen()
{
    QFETCH(QString, label);
    QFETCH(int, button);
    QFETCH(QString, mailText);
    QFETCH(QString, url);

    frmAbout w;
    w.show();
    QLabel *target = w.findChild<QLabel *>(label);
    // An empty mailText leaves the label as the form built it.
    if (!mailText.isEmpty())
        target->setText(mailText);
    QTest::mousePress(target, Qt::MouseButton(button));
    QCOMPARE(Opened.size(), 1);
    QCOMPARE(Opened[0], QUrl(url));
    // The expected scheme is the text before the first colon of the expected URL: http for the
    // site rows and mailto for the mail rows.
    QCOMPARE(Opened[0].scheme(), url.section(':', 0, 0));
}

void TestAbout::cursorFollowsLabelsAndFrames_data()
{
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<int>("shape");

    QTest::newRow("site label") << QStringList{"lbInternet"} << int(Qt::PointingHandCursor);
    QTest::newRow("mail label") << QStringList{"lbEmail"} << int(Qt::PointingHandCursor);
    QTest::newRow("label, then banner") << QStringList{"lbInternet", "label"} << int(Qt::PointingHandCursor);
    // Moving from a label onto a frame turns the cursor back to the arrow. Moving onto the banner
    // (row above) leaves the pointing hand.
    QTest::newRow("label, then its frame") << QStringList{"lbEmail", "FraEmail"} << int(Qt::ArrowCursor);
    QTest::newRow("label, then the other frame") << QStringList{"lbEmail", "FraInternet"} << int(Qt::ArrowCursor);
}

void TestAbout::cursorFollowsLabelsAndFrames()
{
    QFETCH(QStringList, path);
    QFETCH(int, shape);
    frmAbout w;
    w.show();
    for (const QString &name : path)
        MoveOver(w.findChild<QWidget *>(name));
    // The shape is read from the whole window's cursor, not the label's, so the form itself
    // changes its cursor as the mouse moves.
    QCOMPARE(int(w.cursor().shape()), shape);
}

QTEST_MAIN(TestAbout)
#include "tst_frmAbout.moc"
