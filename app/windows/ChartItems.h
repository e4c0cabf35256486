// Items of the log's chart scene. The log has no size limit, so its items
// must stay light: a reading's trace segments share one item, a grid page
// is one item, and labels carry no text document.
#pragma once

#include <QFont>
#include <QGraphicsItem>
#include <QGraphicsSimpleTextItem>
#include <QLineF>
#include <QList>
#include <QPen>
#include <vector>

// A text item placed and sized like a document-based text item (a 4-pixel
// margin around the text).
class LogTextItem : public QGraphicsSimpleTextItem {
public:
    static constexpr qreal Margin = 4;
    // Text whose document would start at (x, y).
    LogTextItem(const QString &text, const QFont &font, const QColor &colour, qreal x, qreal y);
    QRectF boundingRect() const override;
};

// Consecutive trace segments, each drawn and selected as a line of its own:
// a click selects the segment under the pointer, which then shows the
// selection outline. Every item of a scene costs well over a kilobyte once
// a view has shown it, so segments share items.
class TraceSegmentsItem : public QGraphicsItem {
public:
    enum { Type = UserType + 380 };
    static constexpr int MaxSegments = 256;
    struct Segment {
        QLineF line;
        QPen pen;
    };

    TraceSegmentsItem();
    // False when the item is full.
    bool AddSegment(const QLineF &line, const QPen &pen);
    int SegmentCount() const { return int(segments.size()); }
    Segment SegmentAt(int i) const;
    // The selected segment, -1 when none.
    int SelectedSegment() const { return isSelected() ? selected : -1; }

    int type() const override { return Type; }
    // The segments' rectangle with a hair's margin, so that a segment on its
    // edge is still met by a pointer over it.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    // Each segment collides as a line item of its own would.
    bool collidesWithPath(const QPainterPath &path, Qt::ItemSelectionMode mode) const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;

private:
    struct Stored {
        float x1, y1, x2, y2;  // scene coordinates are computed in float
        QPen pen;
        QLineF Line() const { return QLineF(x1, y1, x2, y2); }
    };
    std::vector<Stored> segments;
    QRectF bounds;
    int selected = -1;
};

// A run of consecutive items of the chart, their parent. It draws nothing;
// its rectangle holds its children's, so the view skips a whole run that
// lies outside what it repaints instead of looking at each of its items.
class ChartRunItem : public QGraphicsItem {
public:
    enum { Type = UserType + 382 };
    static constexpr int MaxChildren = 64;

    ChartRunItem();
    // Takes the item as its last child; false when the run is full.
    bool Adopt(QGraphicsItem *item);
    void Include(const QRectF &rect);

    int type() const override { return Type; }
    QRectF boundingRect() const override { return bounds; }
    void paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *) override {}

private:
    QRectF bounds;
    int children = 0;
};

// One grid page: border, division and level lines, ticks and time labels.
class GridPageItem : public QGraphicsItem {
public:
    enum { Type = UserType + 381 };
    struct Line {
        QLineF line;
        int width;
    };
    struct Label {
        QPointF at;  // where its text document would start
        QString text;
    };

    GridPageItem(int page, float top, float bottom, int timeDiv, const QColor &gridColour, const QColor &labelColour);
    int Page() const { return page; }
    QList<Line> Lines() const;
    QList<Label> Labels() const;

    int type() const override { return Type; }
    QRectF boundingRect() const override { return bounds; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    static QFont LabelFont();

private:
    int page;
    float top, bottom;
    int timeDiv;
    QColor gridColour, labelColour;
    QRectF bounds;
};
