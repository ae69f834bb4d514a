#include "documents/PageRenderer.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <limits>

namespace documents {

namespace {

constexpr double kTwipsPerPoint = 20.0;
// Pen widths of the rules: a thin rule is one screen pixel, 15 twips, on screen and paper.
constexpr double kThinPen = 15.0;
const QChar kFullWidthSpace(0x3000);
const QChar kYen(0x00A5);

QRectF boxOf(const PageItem& item) {
    return QRectF(item.left, item.top, item.width, item.height);
}

// An auto-width item holds one line and keeps its right edge.
QRectF autoWidthBox(const PageItem& item, const QFont& font) {
    const double width = QFontMetricsF(font).horizontalAdvance(item.text);
    return QRectF(item.left - width, item.top, width, item.height);
}

// A one-line item too wide for its box grows to the left, as an auto-width one does.
QRectF oneLineBox(const PageItem& item, const QFont& font) {
    const QRectF box = boxOf(item);
    const double width = QFontMetricsF(font).horizontalAdvance(item.text);
    if (width <= box.width())
        return box;
    return QRectF(box.right() - width, box.top(), width, box.height());
}

Qt::Alignment horizontal(TextAlign align) {
    switch (align) {
    case TextAlign::Right:
        return Qt::AlignRight;
    case TextAlign::Centre:
        return Qt::AlignHCenter;
    case TextAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QFont fontAt(const PageItem& item, double pointSize) {
    QFont font(item.fontFace);
    font.setPixelSize(qRound(pointSize * kTwipsPerPoint));
    font.setBold(item.bold);
    return font;
}

QFont fontOf(const PageItem& item) {
    return fontAt(item, PageRenderer::drawnPointSize(item));
}

// How the text breaks into lines: at every carriage return or line feed, and within
// the width at word boundaries or anywhere. Lines follow each other one em apart, as
// in the fonts the layouts were drawn with; the IPA fonts' own line spacing would push
// the third line of a one-character-wide caption out of its box. lastTop: where the
// last line may start; a line is only created where it is to stand, since one left
// unplaced would take the rest of the text and be drawn over the first.
void layOut(QTextLayout& layout, const PageItem& item, const QFont& font, double width, double lastTop) {
    QString text = item.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font);
    QTextOption option(horizontal(item.align));
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    const double pitch = font.pixelSize();
    for (double y = 0; y == 0 || y < lastTop; y += pitch) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
    }
    layout.endLayout();
}

// Whether the whole text stands inside the box at that font: on one line when the box
// holds one line, else every line inside the box, each no wider than it.
bool fitsBox(const PageItem& item, const QFont& font) {
    const QRectF box = boxOf(item);
    const QFontMetricsF metrics(font);
    if (box.height() < 2 * font.pixelSize())
        return !item.text.contains(QLatin1Char('\r')) && !item.text.contains(QLatin1Char('\n')) &&
               metrics.horizontalAdvance(item.text) <= box.width() && metrics.height() <= box.height() + 0.5;
    QTextLayout layout;
    // Every line the text needs, wherever it would stand.
    layOut(layout, item, font, box.width(), std::numeric_limits<double>::max());
    const int lines = layout.lineCount();
    if (lines == 0)
        return true;
    for (int i = 0; i < lines; ++i)
        if (layout.lineAt(i).naturalTextWidth() > box.width() + 0.5)
            return false;
    // The last line's glyphs, ascent and descent, end inside the box.
    return (lines - 1) * font.pixelSize() + metrics.ascent() + metrics.descent() <= box.height() + 0.5;
}

void paintBackground(QPainter& painter, const PageItem& item, const QRectF& box) {
    if (!item.transparent)
        painter.fillRect(box, item.background);
    if (item.border) {
        painter.setPen(QPen(Qt::black, kThinPen));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(box);
    }
}

// Wraps within the box's width, breaks at every carriage return or line feed, aligns
// each line and cuts what lies below the box. A slip value shows only the lines that
// fit the box whole (the first always): the top of a line cut at the box's bottom
// would stand as half-glyphs over the item below. Captions keep every line that
// starts inside the box.
void paintWrapped(QPainter& painter, const PageItem& item, const QFont& font, const QRectF& box) {
    const double pitch = font.pixelSize();
    QTextLayout layout;
    layOut(layout, item, font, box.width(), item.caption ? box.height() : box.height() - pitch + 0.5);

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(item.color);
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

// The text as drawn: the yen sign takes the backslash's glyph and width (drawRun).
QString displayed(const QString& text) {
    return QString(text).replace(kYen, QLatin1Char('\\'));
}

// A run of one line from its baseline's left end. A yen sign is drawn with the glyph
// these Japanese fonts give the backslash (code page 932's yen sign), which the layouts
// were measured with: narrower than the fonts' own ¥, so nothing after it moves. The PDF's text
// then holds U+00A5 all the same: the glyph goes down as a shape, and an invisible ¥
// of the same place carries the character, so that searching and copying find it.
void drawRun(QPainter& painter, const QPointF& baseline, const QString& run, const QFont& font) {
    if (!run.contains(kYen)) {
        painter.drawText(baseline, run);
        return;
    }
    QString shown = run;
    shown.replace(kYen, QLatin1Char('\\'));
    QTextLayout layout(shown, font);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QPointF origin(baseline.x(), baseline.y() - line.ascent());
    qsizetype from = 0;
    while (from < shown.size()) {
        const qsizetype yen = run.indexOf(kYen, from);
        const qsizetype end = yen < 0 ? shown.size() : yen;
        for (const QGlyphRun& glyphs : layout.glyphRuns(int(from), int(end - from)))
            painter.drawGlyphRun(origin, glyphs);
        if (yen < 0)
            break;
        for (const QGlyphRun& glyphs : layout.glyphRuns(int(yen), 1)) {
            const QRawFont raw = glyphs.rawFont();
            const QList<quint32> indexes = glyphs.glyphIndexes();
            const QList<QPointF> positions = glyphs.positions();
            for (qsizetype i = 0; i < indexes.size(); ++i) {
                const QPointF at = origin + positions.at(i);
                painter.fillPath(raw.pathForGlyph(indexes.at(i)).translated(at), painter.pen().color());
                painter.save();
                painter.setPen(Qt::transparent);
                painter.drawText(at, QString(kYen));
                painter.restore();
            }
        }
        from = yen + 1;
    }
}

// A fixed caption: one line, whole. Runs of full-width spaces give up width until the
// caption fits its box; a caption with nothing to give runs past the right edge.
void paintCaption(QPainter& painter, const PageItem& item, const QFont& font, const QRectF& box) {
    const QFontMetricsF metrics(font);
    const QStringList parts = item.text.split(kFullWidthSpace);
    const int spaces = int(parts.size()) - 1;
    double partsWidth = 0;
    for (const QString& part : parts)
        partsWidth += metrics.horizontalAdvance(displayed(part));
    double space = metrics.horizontalAdvance(kFullWidthSpace);
    if (spaces > 0 && partsWidth + spaces * space > box.width())
        space = qMax(0.0, (box.width() - partsWidth) / spaces);
    const double width = partsWidth + spaces * space;

    double x = box.left();
    if (width < box.width()) {
        if (item.align == TextAlign::Right)
            x = box.right() - width;
        else if (item.align == TextAlign::Centre)
            x = box.left() + (box.width() - width) / 2;
    }
    painter.save();
    painter.setPen(item.color);
    painter.setFont(font);
    const double baseline = box.top() + metrics.ascent();
    for (const QString& part : parts) {
        drawRun(painter, QPointF(x, baseline), part, font);
        x += metrics.horizontalAdvance(displayed(part)) + space;
    }
    painter.restore();
}

// An amount on one line, in a box that holds it whole.
void paintOneLine(QPainter& painter, const PageItem& item, const QFont& font, const QRectF& box) {
    QTextOption option(horizontal(item.align));
    option.setWrapMode(QTextOption::NoWrap);
    QTextLayout layout(item.text, font);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(box.width());
    line.setPosition(QPointF(0, 0));
    layout.endLayout();

    painter.save();
    painter.setClipRect(box, Qt::IntersectClip);
    painter.setPen(item.color);
    layout.draw(&painter, box.topLeft());
    painter.restore();
}

QRectF textBox(const PageItem& item, const QFont& font) {
    if (item.autoWidth)
        return autoWidthBox(item, font);
    return item.oneLine ? oneLineBox(item, font) : boxOf(item);
}

void paintGlyphs(QPainter& painter, const PageItem& item) {
    if (item.text.isEmpty())
        return;
    const QFont font = fontOf(item);
    const QRectF box = textBox(item, font);
    // A box tall enough for two lines stacks its words, as the one-character-wide
    // vertical captions do; only one-line captions are kept whole on one line.
    if (item.caption && box.height() < 2 * QFontMetricsF(font).lineSpacing())
        paintCaption(painter, item, font, box);
    else if (item.autoWidth || item.oneLine)
        paintOneLine(painter, item, font, box);
    else
        paintWrapped(painter, item, font, box);
}

void paintLine(QPainter& painter, const PageItem& item) {
    QPen pen(item.color, kThinPen * item.lineWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(item.x1, item.y1), QPointF(item.x2, item.y2));
}

void paintCircle(QPainter& painter, const PageItem& item) {
    const double diameter = qMin(item.width, item.height);
    const QRectF circle(item.left + (item.width - diameter) / 2, item.top + (item.height - diameter) / 2,
                        diameter, diameter);
    painter.setPen(QPen(Qt::black, kThinPen));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

} // namespace

void PageRenderer::paint(QPainter& painter, const DocumentPage& page) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.fillRect(QRectF(0, 0, page.width(), page.height()), Qt::white);
    // Pictures lie under everything; text backgrounds never hide a rule, so the rules
    // come after them and the text itself last.
    for (const PageItem& item : page.items())
        if (item.kind == PageItemKind::Picture && !item.picture.isNull())
            painter.drawImage(boxOf(item), item.picture);
    for (const PageItem& item : page.items())
        if (item.kind == PageItemKind::Text)
            paintBackground(painter, item, textBox(item, fontOf(item)));
    for (const PageItem& item : page.items()) {
        if (item.kind == PageItemKind::Line)
            paintLine(painter, item);
        else if (item.kind == PageItemKind::Circle)
            paintCircle(painter, item);
    }
    for (const PageItem& item : page.items())
        if (item.kind == PageItemKind::Text)
            paintGlyphs(painter, item);
    painter.restore();
}

double PageRenderer::drawnPointSize(const PageItem& item) {
    if (!item.shrinkToFit || item.text.isEmpty() || item.pointSize <= kSmallestReadablePoints)
        return item.pointSize;
    // Quarter points, as a font dialog offers them; from the item's own size down.
    for (double size = item.pointSize; size > kSmallestReadablePoints; size -= 0.25)
        if (fitsBox(item, fontAt(item, size)))
            return size;
    return kSmallestReadablePoints;
}

bool PageRenderer::fitsAt(const PageItem& item, double pointSize) {
    return item.text.isEmpty() || fitsBox(item, fontAt(item, pointSize));
}

double PageRenderer::lineWidth(const PageItem& item, const QString& text, double pointSize) {
    return QFontMetricsF(fontAt(item, pointSize)).horizontalAdvance(displayed(text));
}

QRectF PageRenderer::inkBox(const PageItem& item) {
    if (item.kind != PageItemKind::Text || item.text.isEmpty())
        return {};
    const QFont font = fontOf(item);
    const QFontMetricsF metrics(font);
    const QRectF box = textBox(item, font);
    const double inkHeight = metrics.ascent() + metrics.descent();
    if (item.caption && box.height() < 2 * metrics.lineSpacing()) {
        // As paintCaption: the full-width spaces narrow to the box, the rest runs past.
        const QStringList parts = item.text.split(kFullWidthSpace);
        double width = 0;
        for (const QString& part : parts)
            width += metrics.horizontalAdvance(displayed(part));
        const double spaces = double(parts.size() - 1) * metrics.horizontalAdvance(kFullWidthSpace);
        width = width + spaces > box.width() ? qMax(width, box.width()) : width + spaces;
        double x = box.left();
        if (width < box.width())
            x = item.align == TextAlign::Right    ? box.right() - width
                : item.align == TextAlign::Centre ? box.left() + (box.width() - width) / 2
                                                  : box.left();
        return QRectF(x, box.top(), width, inkHeight);
    }
    if (item.autoWidth || item.oneLine) {
        const double width = metrics.horizontalAdvance(item.text);
        // textBox has widened the box to hold the line.
        const double x = item.align == TextAlign::Right    ? box.right() - width
                         : item.align == TextAlign::Centre ? box.left() + (box.width() - width) / 2
                                                           : box.left();
        return QRectF(x, box.top(), width, inkHeight);
    }
    const double pitch = font.pixelSize();
    QTextLayout layout;
    layOut(layout, item, font, box.width(), item.caption ? box.height() : box.height() - pitch + 0.5);
    QRectF ink;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (line.textLength() == 0)
            continue;
        const QRectF natural = line.naturalTextRect().translated(box.topLeft());
        ink |= QRectF(natural.left(), natural.top(), natural.width(), inkHeight);
    }
    return ink.intersected(box);
}

bool PageRenderer::print(QPagedPaintDevice& device, const DocumentPage& page) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    // The painter's origin is the top-left of the printable area; one unit a twip.
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    paint(painter, page);
    return painter.end();
}

} // namespace documents
