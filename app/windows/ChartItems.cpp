/*
 * Implements the light items of the log's chart. Trace segments are kept in float inside shared
 * items of up to 256 and are drawn, hit-tested and selected one by one. Runs group up to 64 items
 * under one rectangle, which the caller grows with Include after each Adopt. A grid page
 * recomputes its lines and labels from its page number each time it needs them, both for its
 * bounds when built and for painting.
 */
#include "ChartItems.h"

#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyleOptionGraphicsItem>
#include <cmath>

#include "ChartGeometry.h"

LogTextItem::LogTextItem(const QString &text, const QFont &font, const QColor &colour, qreal x, qreal y)
    : QGraphicsSimpleTextItem(text)
{
    setFont(font);
    setBrush(colour);
    // The position is shifted by the margin, so a caller's document origin (x, y) puts the text
    // where a document would show it.
    setPos(x + Margin, y + Margin);
}

QRectF LogTextItem::boundingRect() const
{
    // The margin is added on every side, so the item's rectangle matches a document with a 4-pixel
    // margin around its text.
    return QGraphicsSimpleTextItem::boundingRect().adjusted(-Margin, -Margin, Margin, Margin);
}

namespace {

// This is only the rectangle between the segment's ends, with no pen width, because a cosmetic pen
// has no width in the scene; a horizontal or vertical segment gives a zero side.
QRectF CosmeticLineRect(const QLineF &line)
{
    return QRectF(line.p1(), line.p2()).normalized();
}

// A zero-width or zero-height rectangle still meets what touches it.
QRectF Widened(QRectF rect)
{
    // Qt's intersects finds nothing for a rectangle with a zero side, hence the tiny widening.
    if (rect.width() == 0)
        rect.adjust(-0.00001, 0, 0.00001, 0);
    if (rect.height() == 0)
        rect.adjust(0, -0.00001, 0, 0.00001);
    return rect;
}

// The outline of a line drawn with a cosmetic pen.
QPainterPath HairlineShape(const QPainterPath &path)
{
    QPainterPathStroker stroker;
    // The stroke is nearly zero wide, and the path itself is added to it, so the outline also
    // holds the bare line.
    stroker.setWidth(0.00000001);
    QPainterPath outline = stroker.createStroke(path);
    outline.addPath(path);
    return outline;
}

double DistanceToSegment(const QPointF &p, const QLineF &line)
{
    const QPointF d = line.p2() - line.p1();
    const double length2 = d.x() * d.x() + d.y() * d.y();
    // t is p's projection along the line as a fraction of its length, clamped to 0..1 so the
    // nearest point stays on the segment; a zero-length segment measures to its first end. For
    // line (0,0)-(10,0) and p (15,3), t is 1.5, clamped to 1, and the distance is 5.83.
    double t = length2 > 0 ? QPointF::dotProduct(p - line.p1(), d) / length2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const QPointF nearest = line.p1() + t * d;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

} // namespace

TraceSegmentsItem::TraceSegmentsItem()
{
    setFlag(ItemIsSelectable);
    // Painting gets the exposed part, so it draws only the segments there.
    setFlag(ItemUsesExtendedStyleOption);
}

bool TraceSegmentsItem::AddSegment(const QLineF &line, const QPen &pen)
{
    // A full item returns false and stores nothing.
    if (segments.size() >= size_t(MaxSegments))
        return false;
    // This must run before the bounds change, so the scene updates its index for the item.
    prepareGeometryChange();
    bounds = segments.empty() ? CosmeticLineRect(line) : bounds.united(CosmeticLineRect(line));
    // Capacity doubles from 8 and is capped at MaxSegments (8, 16, ..., 256), so no item reserves
    // room beyond 256 segments.
    if (segments.capacity() == segments.size())
        segments.reserve(std::min<size_t>(MaxSegments, std::max<size_t>(8, segments.size() * 2)));
    segments.push_back(Stored{float(line.x1()), float(line.y1()), float(line.x2()), float(line.y2()), pen});
    return true;
}

TraceSegmentsItem::Segment TraceSegmentsItem::SegmentAt(int i) const
{
    const Stored &s = segments.at(size_t(i));
    return Segment{s.Line(), s.pen};
}

QRectF TraceSegmentsItem::boundingRect() const
{
    constexpr qreal hair = 0.01;
    return bounds.adjusted(-hair, -hair, hair, hair);
}

QPainterPath TraceSegmentsItem::shape() const
{
    QPainterPath path;
    // Each segment is its own subpath, so the shape has no joins between segments.
    for (const Stored &s : segments) {
        path.moveTo(s.x1, s.y1);
        path.lineTo(s.x2, s.y2);
    }
    return HairlineShape(path);
}

bool TraceSegmentsItem::collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const
{
    // Comparing rectangles first lets segments far from the queried path skip the costlier path
    // tests.
    const QRectF area = Widened(path.controlPointRect());
    for (const Stored &stored : segments) {
        const Segment s{stored.Line(), stored.pen};
        const QRectF rect = CosmeticLineRect(s.line);
        if (!Widened(rect).intersects(area))
            continue;
        QPainterPath own;
        // The bounding-rect modes test the segment's rectangle and the shape modes its hairline
        // outline; the first segment that meets the path decides.
        if (mode == Qt::IntersectsItemBoundingRect || mode == Qt::ContainsItemBoundingRect) {
            own.addRect(rect);
        } else {
            QPainterPath line;
            line.moveTo(s.line.p1());
            line.lineTo(s.line.p2());
            own = HairlineShape(line);
        }
        const bool meets = (mode == Qt::IntersectsItemShape || mode == Qt::IntersectsItemBoundingRect)
                               ? path.intersects(own)
                               : path.contains(own);
        if (meets)
            return true;
    }
    return false;
}

void TraceSegmentsItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const QRectF exposed = option->exposedRect;
    for (const Stored &s : segments) {
        const QLineF line = s.Line();
        // When an exposed rectangle is given, a segment is drawn only if its widened rectangle,
        // grown by one more unit, meets it; an empty exposed rectangle draws every segment.
        if (!exposed.isEmpty() && !Widened(CosmeticLineRect(line)).adjusted(-1, -1, 1, 1).intersects(exposed))
            continue;
        painter->setPen(s.pen);
        painter->drawLine(line);
    }
    // SelectedSegment is -1 while the item is unselected, so no outline is drawn then; the range
    // check also rejects any index beyond the segments.
    const int chosen = SelectedSegment();
    if (chosen < 0 || chosen >= SegmentCount())
        return;

    // The selection outline: the segment's rectangle, dashed in the text
    // colour over a contrasting solid line; none for a rectangle thinner
    // than a pixel.
    const QRectF rect = CosmeticLineRect(segments.at(size_t(chosen)).Line());
    // The rectangle is mapped through the painter's transform so the thinness test is in device
    // pixels; a horizontal or vertical segment therefore gets no outline.
    const QRectF onScreen = painter->transform().mapRect(rect);
    if (std::min(onScreen.width(), onScreen.height()) < 1.0)
        return;
    const QColor fg = option->palette.windowText().color();
    // Each channel of the text colour flips to 0 or 255; for example, text (200, 50, 130) gives
    // (0, 255, 0).
    const QColor bg(fg.red() > 127 ? 0 : 255, fg.green() > 127 ? 0 : 255, fg.blue() > 127 ? 0 : 255);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(bg, 0, Qt::SolidLine));
    painter->drawRect(rect);
    painter->setPen(QPen(option->palette.windowText(), 0, Qt::DashLine));
    painter->drawRect(rect);
}

void TraceSegmentsItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    int nearest = -1;
    double best = 0;
    // The press picks the segment nearest the pointer in item coordinates; on a tie the earlier
    // one is kept, and with no segments the result is -1.
    for (int i = 0; i < SegmentCount(); ++i) {
        const double d = DistanceToSegment(event->pos(), segments.at(size_t(i)).Line());
        if (nearest < 0 || d < best) {
            nearest = i;
            best = d;
        }
    }
    // The item repaints only when the choice changes; the base handler then does the item
    // selection.
    if (nearest != selected) {
        selected = nearest;
        update();
    }
    QGraphicsItem::mousePressEvent(event);
}

ChartRunItem::ChartRunItem()
{
    // The run's shape takes in its children's, and it takes no mouse buttons, so presses go to the
    // items under it.
    setFlag(ItemContainsChildrenInShape);
    setAcceptedMouseButtons(Qt::NoButton);
}

bool ChartRunItem::Adopt(QGraphicsItem *item)
{
    // A full run returns false and leaves the item's parent unchanged; adopting does not grow the
    // bounds, so the child's rectangle has to be passed to Include.
    if (children >= MaxChildren)
        return false;
    item->setParentItem(this);
    ++children;
    return true;
}

void ChartRunItem::Include(const QRectF &rect)
{
    // The rectangle only grows, and the geometry change is announced only when it does, so
    // including an area already covered costs nothing.
    const QRectF grown = bounds | rect;
    if (grown != bounds) {
        prepareGeometryChange();
        bounds = grown;
    }
}

QFont GridPageItem::LabelFont()
{
    return QFont(QStringLiteral("Arial"), 8, QFont::Normal);
}

GridPageItem::GridPageItem(int page_, float top_, float bottom_, int timeDiv_, const QColor &gridColour_,
                           const QColor &labelColour_)
    : page(page_), top(top_), bottom(bottom_), timeDiv(timeDiv_), gridColour(gridColour_), labelColour(labelColour_)
{
    // What the lines and the labels' documents cover: a line of width w
    // reaches w / 2 beyond its ends and sides.
    for (const Line &l : Lines()) {
        const qreal half = l.width / 2.0;
        bounds |= QRectF(l.line.p1(), l.line.p2()).normalized().adjusted(-half, -half, half, half);
    }
    const QFontMetricsF fm(LabelFont());
    for (const Label &label : Labels()) {
        // Label rectangles use the text's advance and the font height plus the margin on both
        // sides, as a LogTextItem sizes its text.
        bounds |= QRectF(label.at, QSizeF(fm.horizontalAdvance(label.text) + 2 * LogTextItem::Margin,
                                          fm.height() + 2 * LogTextItem::Margin));
    }
}

QList<GridPageItem::Line> GridPageItem::Lines() const
{
    const float k = ChartGeometry::PixelsPerLogUnit;
    // a is the page's first log unit; at 0.8 pixels per unit a page is 800 pixels wide, so page 2
    // runs from x 1600 to 2400.
    const float a = float(ChartGeometry::LogUnitsPerPage) * float(page);
    const float xs = k * a;
    const float xe = k * (a + float(ChartGeometry::LogUnitsPerPage));
    QList<Line> lines;
    // The list holds 43 lines: 2 borders, 10 level lines with 10 short ticks, 2 side lines, 1
    // first time tick, then 9 division lines with 9 ticks.
    lines.reserve(43);
    lines.append({QLineF(xs, top, xe, top), 2});
    lines.append({QLineF(xs, bottom, xe, bottom), 2});
    for (int i = 1; i <= 10; ++i) {
        // Level lines lie every 50 pixels below top, and each short tick at the left edge sits 25
        // pixels above its level line, halfway to the previous one.
        const float y = top + 50.0f * float(i);
        lines.append({QLineF(xs, y, xe, y), 1});
        lines.append({QLineF(xs, y - 25, xs + 5, y - 25), 1});
    }
    lines.append({QLineF(xs, top, xs, bottom), 1});
    lines.append({QLineF(xe, top, xe, bottom), 1});
    // Time ticks, 5 pixels tall on the bottom line, fall 50 log units past each division, halfway
    // between division lines.
    const float firstTick = k * (a + 50);
    lines.append({QLineF(firstTick, bottom - 5, firstTick, bottom), 1});
    for (int i = 1; i <= 9; ++i) {
        const float x = k * (a + 100.0f * float(i));
        lines.append({QLineF(x, top, x, bottom), 1});
        const float tick = k * (a + 100.0f * float(i) + 50.0f);
        lines.append({QLineF(tick, bottom - 5, tick, bottom), 1});
    }
    return lines;
}

QList<GridPageItem::Label> GridPageItem::Labels() const
{
    const float k = ChartGeometry::PixelsPerLogUnit;
    const float a = float(ChartGeometry::LogUnitsPerPage) * float(page);
    QList<Label> labels;
    labels.reserve(10);
    // Each label is the time at its division, (10 page + i) times timeDiv; for example, page 1, i
    // 3 and timeDiv 5 give 65. Labels after the first are moved 4 pixels left.
    labels.append({QPointF(k * a, bottom), QString::number(10 * page * timeDiv)});
    for (int i = 1; i <= 9; ++i)
        labels.append({QPointF(k * (a + 100.0f * float(i)) - 4, bottom), QString::number((10 * page + i) * timeDiv)});
    return labels;
}

void GridPageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    QPen pen(gridColour, 2);
    for (const Line &l : Lines()) {
        if (pen.width() != l.width)
            pen.setWidth(l.width);
        painter->setPen(pen);
        painter->drawLine(l.line);
    }
    const QFont font = LabelFont();
    const QFontMetricsF fm(font);
    painter->setFont(font);
    painter->setPen(labelColour);
    // Each label's baseline lies the margin plus the ascent below its point, and its text the
    // margin to the right, where a LogTextItem at that point would draw it.
    for (const Label &label : Labels())
        painter->drawText(label.at + QPointF(LogTextItem::Margin, LogTextItem::Margin + fm.ascent()), label.text);
}
