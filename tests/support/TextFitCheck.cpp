#include "TextFitCheck.h"

#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>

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

// A text of several lines shown on one, its line breaks as "|".
QString OneLine(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("\\r\\n|[\\r\\n]")), QStringLiteral("|"));
}

QString Line(const QString &window, const QWidget *widget, const QString &language, const QString &text, int width,
             int room)
{
    return QStringLiteral("%1 %2 [%3] \"%4\": text %5 px, room %6 px")
        .arg(window, widget->objectName(), language, OneLine(text))
        .arg(width)
        .arg(room);
}

// The lines of a text as the widget draws them on screen: a label whose
// text can be selected lays it out as a document, where a CR also breaks
// the line; elsewhere only a line feed does.
QStringList ScreenLines(const QWidget *widget, const QString &text)
{
    auto *label = qobject_cast<const QLabel *>(widget);
    if (label && (label->textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard)))
        return text.split(QRegularExpression(QStringLiteral("\r\n|[\r\n]")));
    return text.split(QLatin1Char('\n'));
}

// Where `lines` drawn in `font` with `alignment` in `room` put ink: blanks
// take room but draw nothing.
QRect InkRect(const QFont &font, const QStringList &lines, Qt::Alignment alignment, const QRect &room)
{
    const QFontMetrics fm(font);
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    const QSize size(widest, int(lines.size()) * fm.lineSpacing());
    const QRect box = QStyle::alignedRect(Qt::LeftToRight, alignment, size, room);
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

// The smallest size a text of the program's own windows may be drawn in.
constexpr double kReadablePointSize = 7.0;

// The offence of a text drawn in a font too small to read, or nothing.
QString TooSmall(const QString &window, const QWidget *widget, const QString &language, const QString &text)
{
    const double size = widget->font().pointSizeF();
    if (size <= 0 || size >= kReadablePointSize)
        return QString();
    return QStringLiteral("%1 %2 [%3] \"%4\": drawn at %5 pt, below %6 pt")
        .arg(window, widget->objectName(), language, OneLine(text))
        .arg(size)
        .arg(kReadablePointSize);
}

// The offence of a text drawn elided without the whole of it as the
// widget's tooltip, or nothing.
QString ElidedWithoutTip(const QString &window, const QWidget *widget, const QString &language, const QString &whole,
                         const QString &shown)
{
    // Blanks that pad a text draw nothing: one shown without them is whole.
    const QString drawn = QString(whole).remove(QRegularExpression(QStringLiteral("\\s+$")));
    if (shown == whole || shown == drawn || widget->toolTip() == whole)
        return QString();
    return QStringLiteral("%1 %2 [%3] \"%4\": drawn as \"%5\" without the whole text as its tooltip")
        .arg(window, widget->objectName(), language, OneLine(whole), OneLine(shown));
}

// A widget that draws nothing of its own: only its children cover what
// lies below.
bool DrawsNothing(const QWidget *widget)
{
    const QMetaObject *type = widget->metaObject();
    const bool plain = type == &QWidget::staticMetaObject
                       || (type == &QFrame::staticMetaObject
                           && static_cast<const QFrame *>(widget)->frameShape() == QFrame::NoFrame);
    return plain && !widget->autoFillBackground();
}

// The shown widgets in `container` that draw something, but `except`, with
// their places in the container's coordinates shifted by `offset`.
void DrawingWidgets(const QWidget *container, const QPoint &offset, const QWidget *except, const QWidget *window,
                    QList<QPair<const QWidget *, QRect>> &out)
{
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == except || w->isWindow() || !w->isVisibleTo(window))
            continue;
        if (DrawsNothing(w))
            DrawingWidgets(w, offset + w->pos(), except, window, out);
        else
            out << qMakePair(w, w->geometry().translated(offset));
    }
}

// The offence of a widget that has grown past its parent's edge or over
// another widget it did not cover where the form placed it, or nothing.
// Where the form placed it follows the program's moves of the widget, at
// the form's size (FormGeometry).
QString GrownOver(const QString &window, const QWidget *widget, const QString &language, const QWidget *top)
{
    const QRect form = FormTexts::FormGeometry(widget);
    const QRect now = widget->geometry();
    const QWidget *parent = widget->parentWidget();
    if (now == form || !parent)
        return QString();
    const QString head = QStringLiteral("%1 %2 [%3] \"%4\": grown from %5,%6 %7x%8 to %9,%10 %11x%12")
                             .arg(window, widget->objectName(), language, OneLine(FormTexts::ShownText(widget)))
                             .arg(form.x())
                             .arg(form.y())
                             .arg(form.width())
                             .arg(form.height())
                             .arg(now.x())
                             .arg(now.y())
                             .arg(now.width())
                             .arg(now.height());
    if (!parent->rect().contains(now))
        return head + QStringLiteral(", past its parent's edge");
    QList<QPair<const QWidget *, QRect>> others;
    DrawingWidgets(parent, QPoint(), widget, top, others);
    for (const auto &other : others)
        if (other.second.intersects(now) && !other.second.intersects(form))
            return head + QStringLiteral(", over ") + other.first->objectName();
    return QString();
}

QRect LabelRoom(const QLabel *label)
{
    const int m = label->margin();
    return label->contentsRect().adjusted(m, m, -m, -m);
}

// Where a label draws ink, in its parent's coordinates.
QRect LabelInk(const QLabel *label)
{
    return InkRect(label->font(), ScreenLines(label, FormTexts::ShownText(label)), label->alignment(), LabelRoom(label))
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
            Overflow(windowName, label, language, text,
                     InkRect(label->font(), ScreenLines(label, text), label->alignment(), room), room);
        if (!offence.isEmpty())
            out << offence;
        if (const QString small = TooSmall(windowName, label, language, text); !small.isEmpty())
            out << small;
        if (const QString tip = ElidedWithoutTip(windowName, label, language, label->text(), text); !tip.isEmpty())
            out << tip;
        if (const QString grown = GrownOver(windowName, label, language, window); !grown.isEmpty())
            out << grown;
    }
    for (QPushButton *button : window->findChildren<QPushButton *>()) {
        if (!Shown(button, window) || button->text().isEmpty())
            continue;
        QStyleOptionButton option;
        ButtonOptions::Init(button, &option);
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!button->icon().isNull())
            room.setLeft(room.left() + button->iconSize().width() + 4);
        const QString text = Stripped(FormTexts::ShownText(button));
        const QString offence = Overflow(windowName, button, language, text,
                                         InkRect(button->font(), ScreenLines(button, text), Qt::AlignCenter, room), room);
        if (!offence.isEmpty())
            out << offence;
        if (const QString small = TooSmall(windowName, button, language, text); !small.isEmpty())
            out << small;
        const QString whole = Stripped(button->text());
        if (const QString tip = ElidedWithoutTip(windowName, button, language, whole, text); !tip.isEmpty())
            out << tip;
        if (const QString grown = GrownOver(windowName, button, language, window); !grown.isEmpty())
            out << grown;
    }
    for (QGroupBox *box : window->findChildren<QGroupBox *>()) {
        if (!Shown(box, window) || box->title().isEmpty())
            continue;
        const QString shown = FormTexts::ShownText(box);
        QStyleOptionGroupBox option;
        GroupBoxOptions::Init(box, &option);
        option.text = shown;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        if (title.right() > box->rect().right())
            out << Line(windowName, box, language, shown, title.right() + 1, box->width());
        if (const QString small = TooSmall(windowName, box, language, box->title()); !small.isEmpty())
            out << small;
        const QString whole = Stripped(box->title());
        if (const QString tip = ElidedWithoutTip(windowName, box, language, whole, Stripped(shown)); !tip.isEmpty())
            out << tip;
        if (const QString grown = GrownOver(windowName, box, language, window); !grown.isEmpty())
            out << grown;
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
