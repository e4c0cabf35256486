#include "FormTexts.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace FormTexts {
namespace {

// Dynamic properties kept on a fitted widget.
const char *const kFormFont = "kx38xFormFont";      // the font the window gave it
const char *const kFittedFont = "kx38xFittedFont";  // the font fitting set last
const char *const kElides = "kx38xElides";
const char *const kElidedText = "kx38xElidedText";
const char *const kElideTip = "kx38xElideTip";  // the tooltip fitting set
const char *const kClearOf = "kx38xClearOf";

constexpr double kStep = 0.5;  // points

bool IsPlainLabel(const QLabel *label)
{
    if (label->wordWrap() || label->text().isEmpty())
        return false;
    switch (label->textFormat()) {
    case Qt::PlainText:
        return true;
    case Qt::AutoText:
        return !Qt::mightBeRichText(label->text());
    default:
        return false;
    }
}

QFont FittedFont(QWidget *widget, bool *fits);

// The text with its mnemonic marks taken out, as a button draws it.
QString WithoutMnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int LeadingBlanks(const QString &line)
{
    int n = 0;
    while (n < line.size() && line.at(n).isSpace())
        ++n;
    return n;
}

int TrailingBlanks(const QString &line)
{
    int n = 0;
    while (n < line.size() && line.at(line.size() - 1 - n).isSpace())
        ++n;
    return n;
}

// The columns (first, last) that the ink of `text` covers when it is drawn
// in `font` with the horizontal alignment `alignment` in `room`; blanks
// take room but draw nothing. An empty pair when nothing is drawn.
QPair<int, int> InkColumns(const QFont &font, const QString &text, Qt::Alignment alignment, const QRect &room)
{
    const QFontMetrics fm(font);
    int first = INT_MAX;
    int last = INT_MIN;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (line.trimmed().isEmpty())
            continue;
        const int width = fm.horizontalAdvance(line);
        int x = room.left();
        if (alignment & Qt::AlignRight)
            x = room.right() + 1 - width;
        else if (alignment & Qt::AlignHCenter)
            x = room.left() + (room.width() - width) / 2;
        first = std::min(first, x + fm.horizontalAdvance(line.left(LeadingBlanks(line))));
        last = std::max(last, x + fm.horizontalAdvance(line.left(line.size() - TrailingBlanks(line))) - 1);
    }
    return {first, last};
}

// How far the ink reaches out of [left, right] (zero or less: inside).
int Outside(const QPair<int, int> &ink, int left, int right)
{
    if (ink.first > ink.second)
        return 0;
    return std::max(left - ink.first, ink.second - right);
}

// The columns of a label's contents that its text may use: its contents,
// and for a label that keeps clear of a title, only those beside the
// title's text.
QPair<int, int> LabelRoom(const QLabel *label)
{
    const QRect contents = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
    int left = contents.left();
    int right = contents.right();
    auto *title = qobject_cast<QLabel *>(label->property(kClearOf).value<QObject *>());
    if (title && title->parentWidget() == label->parentWidget() && IsPlainLabel(title)) {
        bool titleFits = false;
        const QFont titleFont = FittedFont(title, &titleFits);
        const Qt::Alignment alignment = QStyle::visualAlignment(title->layoutDirection(), title->alignment());
        const int shift = title->x() - label->x();
        const QPair<int, int> ink = InkColumns(titleFont, title->text(), alignment, title->contentsRect());
        if (ink.first <= ink.second) {
            if (ink.first + shift <= left)
                left = std::max(left, ink.second + shift + 2);
            else
                right = std::min(right, ink.first + shift - 2);
        }
    }
    return {left, right};
}

QStyleOptionButton ButtonOption(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    option.features = QStyleOptionButton::None;
    if (button->isFlat())
        option.features |= QStyleOptionButton::Flat;
    if (button->menu())
        option.features |= QStyleOptionButton::HasMenu;
    if (button->autoDefault())
        option.features |= QStyleOptionButton::AutoDefaultButton;
    if (button->isDefault())
        option.features |= QStyleOptionButton::DefaultButton;
    return option;
}

// How far the text in `font` reaches out of the room the widget has for it
// (zero or less: it fits): labels, push buttons and group-box titles.
int Excess(const QWidget *widget, const QFont &font)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        const QPair<int, int> room = LabelRoom(label);
        const QRect contents = label->contentsRect().adjusted(label->margin(), 0, -label->margin(), 0);
        const Qt::Alignment alignment = QStyle::visualAlignment(label->layoutDirection(), label->alignment());
        return Outside(InkColumns(font, label->text(), alignment, contents), room.first, room.second);
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        const QStyleOptionButton option = ButtonOption(button);
        QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        if (!option.icon.isNull())
            room.setLeft(room.left() + option.iconSize.width() + 4);
        return Outside(InkColumns(font, WithoutMnemonic(button->text()), Qt::AlignHCenter, room), room.left(),
                       room.right());
    }
    if (auto *box = qobject_cast<const QGroupBox *>(widget)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.fontMetrics = QFontMetrics(font);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (box->isFlat())
            option.features |= QStyleOptionFrame::Flat;
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return title.right() - box->rect().right();
    }
    return 0;
}

bool Fittable(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return IsPlainLabel(label);
    if (auto *button = qobject_cast<const QPushButton *>(widget))
        return !button->text().isEmpty();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return !box->title().isEmpty();
    return false;
}

QFont FormFont(QWidget *widget)
{
    const QVariant fitted = widget->property(kFittedFont);
    // A font that the program itself set since the last fitting becomes the
    // form's font.
    if (!fitted.isValid() || fitted.value<QFont>() != widget->font())
        widget->setProperty(kFormFont, widget->font());
    return widget->property(kFormFont).value<QFont>();
}

// The font of the form, or the largest smaller one in which the text fits;
// the smallest size when none fits.
QFont FittedFont(QWidget *widget, bool *fits)
{
    const QFont form = FormFont(widget);
    *fits = true;
    if (form.pointSizeF() <= 0 || Excess(widget, form) <= 0)
        return form;
    QFont font = form;
    for (double size = form.pointSizeF() - kStep; size >= MinimumPointSize; size -= kStep) {
        font.setPointSizeF(size);
        if (Excess(widget, font) <= 0)
            return font;
    }
    *fits = false;
    return font;
}

// A group box's children keep the fonts they have when the box's own font
// becomes smaller.
void PinChildFonts(QWidget *box)
{
    for (QObject *child : box->children()) {
        if (auto *w = qobject_cast<QWidget *>(child)) {
            if (w->isWindow())
                continue;
            QFont font = w->font();
            font.setResolveMask(QFont::AllPropertiesResolved);
            w->setFont(font);
        }
    }
}

void UpdateElision(QLabel *label, bool fits)
{
    const bool elides = !fits && label->property(kElides).toBool();
    if (elides) {
        const QFont form = label->property(kFormFont).value<QFont>();
        // Blanks that pad the text at its end draw nothing and are left out.
        const QPair<int, int> room = LabelRoom(label);
        const QString text = label->text().left(label->text().size() - TrailingBlanks(label->text()));
        const QString elided = QFontMetrics(form).elidedText(text, Qt::ElideRight, room.second - room.first + 1);
        label->setProperty(kElidedText, elided);
        if (elided != text && label->toolTip() != label->text()) {
            label->setToolTip(label->text());
            label->setProperty(kElideTip, label->text());
        }
    } else {
        label->setProperty(kElidedText, QVariant());
        if (label->property(kElideTip).isValid() && label->toolTip() == label->property(kElideTip).toString())
            label->setToolTip(QString());
        label->setProperty(kElideTip, QVariant());
    }
}

void PaintElided(QLabel *label, const QString &elided)
{
    QPainter painter(label);
    const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
    label->style()->drawItemText(&painter, contents,
                                 int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())),
                                 label->palette(), label->isEnabled(), elided, label->foregroundRole());
}

class PaintFitter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        if (!Fittable(widget) && !widget->property(kElidedText).isValid())
            return false;
        Fit(widget);
        auto *label = qobject_cast<QLabel *>(widget);
        const QString elided = label ? label->property(kElidedText).toString() : QString();
        if (elided.isEmpty() || label->frameShape() != QFrame::NoFrame)
            return false;
        PaintElided(label, elided);
        return true;
    }
};

}  // namespace

void SetUp()
{
    // The forms name fonts of another system. fontconfig draws "MS Sans
    // Serif" in a wide face; Liberation Sans has Arial's metrics, which are
    // close to those of the forms' fonts at their small sizes.
    const QStringList standIns{QStringLiteral("Liberation Sans")};
    for (const char *family : {"MS Sans Serif", "Microsoft Sans Serif", "Arial"})
        QFont::insertSubstitutions(QString::fromLatin1(family), standIns);

    static QPointer<PaintFitter> fitter;
    if (!fitter && qApp) {
        fitter = new PaintFitter(qApp);
        qApp->installEventFilter(fitter);
    }
}

void ElideWhenTooLong(QLabel *label) { label->setProperty(kElides, true); }

void KeepClearOf(QLabel *value, QLabel *title) { value->setProperty(kClearOf, QVariant::fromValue<QObject *>(title)); }

QString ShownText(const QWidget *widget)
{
    const QString elided = widget->property(kElidedText).toString();
    if (!elided.isEmpty())
        return elided;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return box->title();
    return QString();
}

bool Fit(QWidget *widget)
{
    if (!Fittable(widget)) {
        if (auto *label = qobject_cast<QLabel *>(widget))
            UpdateElision(label, true);
        return true;
    }
    bool fits = false;
    QFont font = FittedFont(widget, &fits);
    auto *label = qobject_cast<QLabel *>(widget);
    // A label that elides keeps its form's size; setting the smallest size
    // first would change its font on every paint and so ask for another.
    if (!fits && label && label->property(kElides).toBool())
        font = label->property(kFormFont).value<QFont>();
    if (font != widget->font()) {
        if (qobject_cast<QGroupBox *>(widget))
            PinChildFonts(widget);
        widget->setFont(font);
    }
    widget->setProperty(kFittedFont, widget->font());
    if (label)
        UpdateElision(label, fits);
    return fits;
}

}  // namespace FormTexts
