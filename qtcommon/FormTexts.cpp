#include "FormTexts.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOption>
#include <QStylePainter>
#include <QTextDocument>

#include <algorithm>
#include <climits>

namespace FormTexts {
namespace {

// Dynamic properties kept on a form and its fitted widgets.
const char *const kOwnForm = "kx38xOwnForm";            // on a window: its texts are fitted
const char *const kFormFont = "kx38xFormFont";          // the font the window gave it
const char *const kFittedFont = "kx38xFittedFont";      // the font fitting set last
const char *const kFormGeometry = "kx38xFormGeometry";  // where the window placed it
const char *const kFittedGeometry = "kx38xFittedGeometry";
const char *const kFormMaximumWidth = "kx38xFormMaximumWidth";  // while it is wider than the form allows
const char *const kElides = "kx38xElides";
const char *const kElidedText = "kx38xElidedText";
const char *const kElideTip = "kx38xElideTip";  // the tooltip fitting set
const char *const kClearOf = "kx38xClearOf";

constexpr double kStep = 0.5;  // points
constexpr int kGap = 2;        // pixels a grown widget keeps from its neighbours

bool InOwnForm(const QWidget *widget)
{
    return widget->window()->property(kOwnForm).toBool();
}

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

// The lines of a text as the widget draws them. A label whose text can be
// selected lays it out as a document, which also breaks lines at a CR;
// otherwise only a line feed breaks a line.
QStringList DrawnLines(const QWidget *widget, const QString &text)
{
    static const QRegularExpression documentBreaks(QStringLiteral("\r\n|[\r\n\u2028\u2029]"));
    static const QRegularExpression plainBreaks(QStringLiteral("[\n\u2028]"));
    auto *label = qobject_cast<const QLabel *>(widget);
    const bool document = label && (label->textInteractionFlags()
                                    & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard));
    return text.split(document ? documentBreaks : plainBreaks);
}

QFont FittedFont(QWidget *widget, const QRect &geometry, bool *fits);
QRect FormRect(QWidget *widget);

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

// The columns (first, last) that the ink of `lines` covers when they are
// drawn in `font` with the horizontal alignment `alignment` in `room`;
// blanks take room but draw nothing. An empty pair when nothing is drawn.
QPair<int, int> InkColumns(const QFont &font, const QStringList &lines, Qt::Alignment alignment, const QRect &room)
{
    const QFontMetrics fm(font);
    int first = INT_MAX;
    int last = INT_MIN;
    for (const QString &line : lines) {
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

// The widget's own rectangle were it placed at `geometry` (in its parent).
QRect LocalRect(const QRect &geometry) { return QRect(QPoint(0, 0), geometry.size()); }

// A label's contents were it placed at `geometry`: its frame and margins
// taken off.
QRect LabelContents(const QLabel *label, const QRect &geometry)
{
    const QRect contents = label->contentsRect();
    const QMargins frame(contents.left(), contents.top(), label->width() - 1 - contents.right(),
                         label->height() - 1 - contents.bottom());
    const int m = label->margin();
    return LocalRect(geometry).marginsRemoved(frame).adjusted(m, 0, -m, 0);
}

Qt::Alignment HorizontalAlignment(const QWidget *widget)
{
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return QStyle::visualAlignment(label->layoutDirection(), label->alignment()) & Qt::AlignHorizontal_Mask;
    if (auto *box = qobject_cast<const QGroupBox *>(widget))
        return QStyle::visualAlignment(box->layoutDirection(), box->alignment()) & Qt::AlignHorizontal_Mask;
    return Qt::AlignHCenter;  // push buttons centre their texts
}

// The columns of a label's contents that its text may use were the label
// placed at `geometry`: its contents, and for a label that keeps clear of a
// title, only those beside the title's text.
QPair<int, int> LabelRoom(const QLabel *label, const QRect &geometry)
{
    const QRect contents = LabelContents(label, geometry);
    int left = contents.left();
    int right = contents.right();
    auto *title = qobject_cast<QLabel *>(label->property(kClearOf).value<QObject *>());
    if (title && title->parentWidget() == label->parentWidget() && IsPlainLabel(title)) {
        bool titleFits = false;
        const QRect titleGeometry = title->geometry();
        const QFont titleFont = FittedFont(title, FormRect(title), &titleFits);
        const int shift = titleGeometry.x() - geometry.x();
        const QPair<int, int> ink = InkColumns(titleFont, DrawnLines(title, title->text()), HorizontalAlignment(title),
                                               LabelContents(title, titleGeometry));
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
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    if (button->isChecked())
        option.state |= QStyle::State_On;
    if (!button->isFlat() && !button->isDown())
        option.state |= QStyle::State_Raised;
    return option;
}

// The style option a group box paints with. initStyleOption is protected:
// this class only lends its address, which is then called on the real box.
struct GroupBoxOptions : QGroupBox {
    static QStyleOptionGroupBox Of(const QGroupBox *box)
    {
        QStyleOptionGroupBox option;
        (box->*(&GroupBoxOptions::initStyleOption))(&option);
        return option;
    }
};

// The columns a button's text may use were the button placed at `geometry`.
QPair<int, int> ButtonRoom(const QPushButton *button, const QRect &geometry)
{
    QStyleOptionButton option = ButtonOption(button);
    option.rect = LocalRect(geometry);
    QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    if (!option.icon.isNull())
        room.setLeft(room.left() + option.iconSize.width() + 4);
    return {room.left(), room.right()};
}

// How far the text in `font` reaches out of the room the widget would have
// for it placed at `geometry` (zero or less: it fits): labels, push buttons
// and group-box titles.
int Excess(const QWidget *widget, const QFont &font, const QRect &geometry)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        const QPair<int, int> room = LabelRoom(label, geometry);
        const QPair<int, int> ink = InkColumns(font, DrawnLines(label, label->text()), HorizontalAlignment(label),
                                               LabelContents(label, geometry));
        return Outside(ink, room.first, room.second);
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        const QPair<int, int> room = ButtonRoom(button, geometry);
        const QRect rect(room.first, 0, room.second - room.first + 1, 1);
        return Outside(InkColumns(font, DrawnLines(button, WithoutMnemonic(button->text())), Qt::AlignHCenter, rect),
                       room.first, room.second);
    }
    if (auto *box = qobject_cast<const QGroupBox *>(widget)) {
        QStyleOptionGroupBox option = GroupBoxOptions::Of(box);
        option.rect = LocalRect(geometry);
        option.fontMetrics = QFontMetrics(font);
        const QRect title = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return title.right() - option.rect.right();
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

QRect FormRect(QWidget *widget)
{
    // Likewise a place that the program itself gave the widget.
    const QRect form = FormGeometry(widget);
    widget->setProperty(kFormGeometry, form);
    return form;
}

// The font of the form, or the largest smaller one, down to the smallest
// readable size, in which the text fits the widget placed at `geometry`;
// the smallest size when none fits.
QFont FittedFont(QWidget *widget, const QRect &geometry, bool *fits)
{
    const QFont form = FormFont(widget);
    *fits = form.pointSizeF() <= 0 || Excess(widget, form, geometry) <= 0;  // a pixel-sized font is left alone
    if (*fits || form.pointSizeF() <= MinimumPointSize)
        return form;
    QFont font = form;
    for (double size = form.pointSizeF() - kStep;; size -= kStep) {
        font.setPointSizeF(std::max(size, MinimumPointSize));
        if (Excess(widget, font, geometry) <= 0) {
            *fits = true;
            return font;
        }
        if (size <= MinimumPointSize)
            break;
    }
    *fits = false;
    return font;
}

// A sibling that draws nothing of its own (a plain container without a
// frame or background): only its children take room.
bool IsClearContainer(const QWidget *widget)
{
    const QMetaObject *type = widget->metaObject();
    const bool plain = type == &QWidget::staticMetaObject
                       || (type == &QFrame::staticMetaObject
                           && static_cast<const QFrame *>(widget)->frameShape() == QFrame::NoFrame);
    return plain && !widget->autoFillBackground() && widget->styleSheet().isEmpty();
}

// The places, in `container`'s coordinates shifted by `offset`, of every
// widget in it but `except`, shown or not (a hidden one may show later).
void CollectObstacles(const QWidget *container, const QPoint &offset, const QWidget *except, QList<QRect> &out)
{
    for (QObject *child : container->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == except || w->isWindow())
            continue;
        if (IsClearContainer(w))
            CollectObstacles(w, offset + w->pos(), except, out);
        else
            out << w->geometry().translated(offset);
    }
}

// The part of `parent` its children may grow into: inside a frame or a
// group box's frame and title, elsewhere all of it.
QRect InnerRect(const QWidget *parent)
{
    if (auto *box = qobject_cast<const QGroupBox *>(parent)) {
        const QStyleOptionGroupBox option = GroupBoxOptions::Of(box);
        return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
    }
    if (auto *frame = qobject_cast<const QFrame *>(parent))
        return frame->contentsRect();
    return parent->rect();
}

// How far (left, right) the widget at its form's place `form` may grow
// without covering another widget or leaving its parent's inner part.
QPair<int, int> FreeRoom(const QWidget *widget, const QRect &form)
{
    const QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return {0, 0};
    if (parent->layout() && parent->layout()->indexOf(const_cast<QWidget *>(widget)) >= 0)
        return {0, 0};  // the layout places it
    const QRect inner = InnerRect(parent);
    int leftLimit = inner.left();
    int rightLimit = inner.right();
    QList<QRect> obstacles;
    CollectObstacles(parent, QPoint(), widget, obstacles);
    for (const QRect &r : obstacles) {
        if (r.isEmpty() || r.bottom() < form.top() || r.top() > form.bottom())
            continue;
        // One that the form already lets it overlap keeps it from growing
        // further over it.
        if (r.right() > form.right())
            rightLimit = std::min(rightLimit, r.left() > form.right() ? r.left() - 1 - kGap : form.right());
        if (r.left() < form.left())
            leftLimit = std::max(leftLimit, r.right() < form.left() ? r.right() + 1 + kGap : form.left());
    }
    return {std::max(0, form.left() - leftLimit), std::max(0, rightLimit - form.right())};
}

// The smallest place grown out of `form` into `room`, on the side the
// text's alignment lets it grow (a left-aligned text to the right, a
// right-aligned one to the left, a centred one to either), at which the
// text fits in `font`; an invalid rectangle when there is none.
QRect GrownGeometry(const QWidget *widget, const QFont &font, const QRect &form, const QPair<int, int> &room)
{
    const Qt::Alignment alignment = HorizontalAlignment(widget);
    const bool left = alignment & (Qt::AlignRight | Qt::AlignHCenter);
    const bool right = !(alignment & Qt::AlignRight);
    const int most = (left ? room.first : 0) + (right ? room.second : 0);
    // A centred text is drawn at a fractional offset: it keeps a pixel free
    // on each side so that no rounding puts ink outside.
    const int slack = left && right ? -1 : 0;
    for (int grow = 1; grow <= most; ++grow) {
        int toLeft = 0;
        int toRight = 0;
        if (left && right) {
            // Into the side with more room first: the other edge stays in
            // line with the neighbours there.
            if (room.second >= room.first) {
                toRight = std::min(grow, room.second);
                toLeft = grow - toRight;
            } else {
                toLeft = std::min(grow, room.first);
                toRight = grow - toLeft;
            }
        } else if (left) {
            toLeft = grow;
        } else {
            toRight = grow;
        }
        const QRect candidate = form.adjusted(-toLeft, 0, toRight, 0);
        if (Excess(widget, font, candidate) <= slack)
            return candidate;
    }
    return QRect();
}

// Puts the widget at `geometry`; over the empty part of a clear container
// it goes on top, so that it gets its own clicks there.
void Place(QWidget *widget, const QRect &geometry)
{
    // A form that fixes the widget's width did not foresee a longer text.
    const QVariant formMaximum = widget->property(kFormMaximumWidth);
    const int maximum = formMaximum.isValid() ? formMaximum.toInt() : widget->maximumWidth();
    if (geometry.width() > maximum) {
        widget->setProperty(kFormMaximumWidth, maximum);
        widget->setMaximumWidth(geometry.width());
    } else if (formMaximum.isValid()) {
        widget->setMaximumWidth(maximum);
        widget->setProperty(kFormMaximumWidth, QVariant());
    }
    if (widget->geometry() != geometry) {
        widget->setGeometry(geometry);
        if (const QWidget *parent = widget->parentWidget()) {
            for (QObject *child : parent->children()) {
                auto *w = qobject_cast<QWidget *>(child);
                if (w && w != widget && !w->isWindow() && IsClearContainer(w) && w->geometry().intersects(geometry)) {
                    widget->raise();
                    break;
                }
            }
        }
    }
    widget->setProperty(kFittedGeometry, geometry);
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

// The text to elide and the width it may take, for labels, buttons and
// group-box titles.
bool ElisionRoom(const QWidget *widget, QString *text, int *width)
{
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        const QPair<int, int> room = LabelRoom(label, label->geometry());
        *text = label->text();
        *width = room.second - room.first + 1;
        return true;
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        const QPair<int, int> room = ButtonRoom(button, button->geometry());
        *text = WithoutMnemonic(button->text());
        *width = room.second - room.first + 1;
        return true;
    }
    if (auto *box = qobject_cast<const QGroupBox *>(widget)) {
        // The text gives up what the title reaches past the box's edge; the
        // end of a centred title moves only half as far as its text shrinks,
        // and keeps a pixel for rounding.
        *text = WithoutMnemonic(box->title());
        const int excess = Excess(box, box->font(), box->geometry());
        const bool centred = HorizontalAlignment(box) & Qt::AlignHCenter;
        *width = QFontMetrics(box->font()).horizontalAdvance(*text) - (centred ? 2 * excess + 1 : excess);
        return true;
    }
    return false;
}

void UpdateElision(QWidget *widget, bool fits)
{
    QString text;
    int width = 0;
    if (!fits && ElisionRoom(widget, &text, &width)) {
        // Blanks that pad the text at its end draw nothing and are left out.
        text.chop(TrailingBlanks(text));
        const QString elided = QFontMetrics(widget->font()).elidedText(text, Qt::ElideRight, std::max(width, 0));
        widget->setProperty(kElidedText, elided);
        const QString whole = qobject_cast<QLabel *>(widget) ? static_cast<QLabel *>(widget)->text() : text;
        if (elided != text && widget->toolTip() != whole) {
            widget->setToolTip(whole);
            widget->setProperty(kElideTip, whole);
        }
    } else {
        widget->setProperty(kElidedText, QVariant());
        if (widget->property(kElideTip).isValid() && widget->toolTip() == widget->property(kElideTip).toString())
            widget->setToolTip(QString());
        widget->setProperty(kElideTip, QVariant());
    }
}

void PaintElided(QLabel *label, const QString &elided)
{
    QPainter painter(label);
    if (label->frameShape() != QFrame::NoFrame) {
        QStyleOptionFrame frame;
        frame.initFrom(label);
        frame.rect = label->frameRect();
        frame.frameShape = QFrame::Shape(int(label->frameShape()));
        frame.lineWidth = label->lineWidth();
        frame.midLineWidth = label->midLineWidth();
        if (label->frameShadow() == QFrame::Sunken)
            frame.state |= QStyle::State_Sunken;
        else if (label->frameShadow() == QFrame::Raised)
            frame.state |= QStyle::State_Raised;
        label->style()->drawControl(QStyle::CE_ShapedFrame, &frame, &painter, label);
    }
    const QRect contents = label->contentsRect().adjusted(label->margin(), label->margin(), -label->margin(),
                                                          -label->margin());
    label->style()->drawItemText(&painter, contents,
                                 int(QStyle::visualAlignment(label->layoutDirection(), label->alignment())),
                                 label->palette(), label->isEnabled(), elided, label->foregroundRole());
}

void PaintElided(QPushButton *button, const QString &elided)
{
    QStylePainter painter(button);
    QStyleOptionButton option = ButtonOption(button);
    option.text = elided;
    painter.drawControl(QStyle::CE_PushButton, option);
}

void PaintElided(QGroupBox *box, const QString &elided)
{
    QStylePainter painter(box);
    QStyleOptionGroupBox option = GroupBoxOptions::Of(box);
    option.text = elided;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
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
        if (!InOwnForm(widget))
            return false;
        if (!Fittable(widget) && !widget->property(kFittedGeometry).isValid())
            return false;
        Fit(widget);
        const QString elided = widget->property(kElidedText).toString();
        if (elided.isEmpty())
            return false;
        if (auto *label = qobject_cast<QLabel *>(widget)) {
            PaintElided(label, elided);
            return true;
        }
        if (auto *button = qobject_cast<QPushButton *>(widget)) {
            PaintElided(button, elided);
            return true;
        }
        if (auto *box = qobject_cast<QGroupBox *>(widget)) {
            PaintElided(box, elided);
            return true;
        }
        return false;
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

void FitTextsOf(QWidget *form) { form->setProperty(kOwnForm, true); }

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

QRect FormGeometry(const QWidget *widget)
{
    const QVariant form = widget->property(kFormGeometry);
    const QVariant fitted = widget->property(kFittedGeometry);
    const QRect now = widget->geometry();
    if (!form.isValid() || !fitted.isValid() || fitted.toRect().size() != now.size())
        return now;  // not fitted yet, or given a new size by the program
    // A move by the program takes the form's place along, at the form's size.
    return form.toRect().translated(now.topLeft() - fitted.toRect().topLeft());
}

bool Fit(QWidget *widget)
{
    const QRect form = FormRect(widget);
    if (!Fittable(widget)) {
        Place(widget, form);
        UpdateElision(widget, true);
        return true;
    }
    bool fits = false;
    QFont font = FittedFont(widget, form, &fits);
    QRect geometry = form;
    auto *label = qobject_cast<QLabel *>(widget);
    if (!fits && label && label->property(kElides).toBool()) {
        // A label that elides keeps its form's size; setting the smallest
        // size first would change its font on every paint and so ask for
        // another.
        font = FormFont(widget);
    } else if (!fits) {
        const QRect grown = GrownGeometry(widget, font, form, FreeRoom(widget, form));
        if (grown.isValid()) {
            geometry = grown;
            fits = true;
        }
    }
    if (font != widget->font()) {
        if (qobject_cast<QGroupBox *>(widget))
            PinChildFonts(widget);
        widget->setFont(font);
    }
    widget->setProperty(kFittedFont, widget->font());
    Place(widget, geometry);
    UpdateElision(widget, fits);
    return fits;
}

}  // namespace FormTexts
