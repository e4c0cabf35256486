#include "TextFitCheck.h"

#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include "FormTexts.h"

namespace {

// The style options the widgets paint with. initStyleOption is protected:
// these classes only lend its address, which is then called on the real
// widget (a cast of the widget to them would be undefined).
struct ButtonOptions : QPushButton {
    static void Init(const QPushButton *button, QStyleOptionButton *option)
    {
        (button->*(&ButtonOptions::initStyleOption))(option);
    }
};
struct GroupBoxOptions : QGroupBox {
    static void Init(const QGroupBox *box, QStyleOptionGroupBox *option)
    {
        (box->*(&GroupBoxOptions::initStyleOption))(option);
    }
};

bool Shown(const QWidget *widget, const QWidget *window)
{
    return widget->isVisibleTo(window) && widget->width() > 0;
}

bool PlainLabel(const QLabel *label)
{
    return !label->wordWrap() && label->pixmap().isNull()
           && (label->textFormat() == Qt::PlainText
               || (label->textFormat() == Qt::AutoText && !Qt::mightBeRichText(label->text())));
}

QString Line(const QString &window, const QWidget *widget, const QString &language, const QString &text, int width,
             int room)
{
    return QStringLiteral("%1 %2 [%3] \"%4\": text %5 px, room %6 px")
        .arg(window, widget->objectName(), language, QString(text).replace(QLatin1Char('\n'), QLatin1Char('|')))
        .arg(width)
        .arg(room);
}

// Where a text drawn in `font` with `alignment` in `room` puts ink: blanks
// take room but draw nothing.
QRect InkRect(const QFont &font, const QString &text, Qt::Alignment alignment, const QRect &room)
{
    const QFontMetrics fm(font);
    const QStringList lines = text.split(QLatin1Char('\n'));
    const QRect box = QStyle::alignedRect(Qt::LeftToRight, alignment, fm.size(0, text), room);
    QRect ink;
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        const int width = fm.horizontalAdvance(lines[i]);
        int x = box.left();
        if (alignment & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (alignment & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // Across, the advance of the text without its outer blanks; down,
        // the ink.
        const QString &line = lines[i];
        const int lead = line.size() - QString(line).remove(QRegularExpression(QStringLiteral("^\\s+"))).size();
        const int trail = line.size() - QString(line).remove(QRegularExpression(QStringLiteral("\\s+$"))).size();
        const int left = x + fm.horizontalAdvance(line.left(lead));
        const int right = x + fm.horizontalAdvance(line.left(line.size() - trail)) - 1;
        const QRect down = fm.tightBoundingRect(line).translated(0, box.top() + i * fm.lineSpacing() + fm.ascent());
        ink |= QRect(QPoint(left, down.top()), QPoint(right, down.bottom()));
    }
    return ink;
}

QString Stripped(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    return text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// The offence of a text whose ink leaves the room, or nothing.
QString Overflow(const QString &window, const QWidget *widget, const QString &language, const QString &text,
                 const QRect &ink, const QRect &room)
{
    if (ink.isEmpty() || (ink.left() >= room.left() && ink.right() <= room.right()))
        return QString();
    return Line(window, widget, language, text, ink.width(), room.width())
           + QStringLiteral(" (ink from x %1 to %2, room from %3 to %4)")
                 .arg(ink.left())
                 .arg(ink.right())
                 .arg(room.left())
                 .arg(room.right());
}

QRect LabelRoom(const QLabel *label)
{
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m);
}

// Where a label draws ink, in its parent's coordinates.
QRect LabelInk(const QLabel *label)
{
    return InkRect(label->font(), FormTexts::ShownText(label), label->alignment(), LabelRoom(label))
        .translated(label->pos());
}

void CheckMenu(QMenu *menu, const QString &window, const QString &language, QStringList &out)
{
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction *action : menu->actions()) {
        if (action->isSeparator() || action->text().isEmpty())
            continue;
        const int width = QFontMetrics(menu->font()).size(Qt::TextShowMnemonic, action->text()).width();
        const int room = menu->actionGeometry(action).width();
        if (width > room)
            out << Line(window, menu, language, action->text(), width, room);
        if (action->menu())
            CheckMenu(action->menu(), window, language, out);
    }
}

}  // namespace

QStringList TextOverflows(QWidget *window, const QString &windowName, const QString &language)
{
    QStringList out;
    QList<QLabel *> labels;
    for (QLabel *label : window->findChildren<QLabel *>()) {
        const QString text = FormTexts::ShownText(label);
        if (!Shown(label, window) || text.isEmpty() || !PlainLabel(label))
            continue;
        labels << label;
        const QRect room = LabelRoom(label);
        const QString offence =
            Overflow(windowName, label, language, text, InkRect(label->font(), text, label->alignment(), room), room);
        if (!offence.isEmpty())
            out << offence;
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!Shown(button, window) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        ButtonOptions::Init(button, &option);
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            room.setLeft(room.left() + button->iconSize().width() + 4);
        const QString text = Stripped(button->text());
        const QString offence =
            Overflow(windowName, button, language, text, InkRect(button->font(), text, Qt::AlignCenter, room), room);
        if (!offence.isEmpty())
            out << offence;
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!Shown(box, window) || box->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        GroupBoxOptions::Init(box, &option);
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (title.right() > box->rect().right())
            out << Line(windowName, box, language, box->title(), title.right() + 1, box->width());
    }
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        for (QAction *action : bar->actions()) {
            if (action->text().isEmpty())
                continue;
            const int width = QFontMetrics(bar->font()).size(Qt::TextShowMnemonic, action->text()).width();
            const int room = bar->actionGeometry(action).width();
            if (width > room)
                out << Line(windowName, bar, language, action->text(), width, room);
            if (action->menu())
                CheckMenu(action->menu(), windowName, language, out);
        }
    }
    // Labels that the form lets overlap must not draw their texts over
    // each other.
    for (int i = 0; i < labels.size(); ++i) {
        for (int j = i + 1; j < labels.size(); ++j) {
            QLabel *a = labels[i];
            QLabel *b = labels[j];
            if (a->parentWidget() != b->parentWidget() || !a->geometry().intersects(b->geometry()))
                continue;
            const QRect overlap = LabelInk(a).intersected(LabelInk(b));
            if (!overlap.isEmpty())
                out << QStringLiteral("%1 %2 and %3 [%4] \"%5\" and \"%6\": texts overlap by %7 px")
                           .arg(windowName, a->objectName(), b->objectName(), language, FormTexts::ShownText(a),
                                FormTexts::ShownText(b))
                           .arg(overlap.width());
        }
    }
    return out;
}
