#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRectF>
#include <QRegularExpression>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>
#include <vector>

namespace documentstest {

// poppler-utils read what was printed.
inline QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline QString pdfText(const QString& pdf) {
    return run("pdftotext", {pdf, "-"});
}

// A pdfinfo field such as "Pages" or "Page size".
inline QString pdfInfo(const QString& pdf, const QString& field) {
    for (const QString& line : run("pdfinfo", {pdf}).split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed();
    return QString();
}

inline constexpr int kRasterDpi = 150;

struct Word {
    QString text;
    QRectF box; // points from the page's top-left
};

// The words of what pdftotext -bbox wrote.
inline std::vector<Word> bboxWords(const QString& html) {
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> result;
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        QString text = m.captured(5);
        text.replace(QStringLiteral("&amp;"), QStringLiteral("&"))
            .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        result.push_back({text, QRectF(QPointF(x1, y1), QPointF(x2, y2))});
    }
    return result;
}

inline QImage rasterise(const QString& pdf, int dpi = kRasterDpi) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

// A rectangle of a page rasterised at dpi, in points.
inline QRectF inPoints(const QRect& pixels, int dpi = kRasterDpi) {
    const double pointsPerPixel = 72.0 / dpi;
    return QRectF(pixels.x() * pointsPerPixel, pixels.y() * pointsPerPixel, pixels.width() * pointsPerPixel,
                  pixels.height() * pointsPerPixel);
}

// Half-way to black counts as ink.
inline bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

// The smallest rectangle holding every inked pixel.
inline QRect inkBox(const QImage& image) {
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (!isInk(row[x]))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

inline bool inkAt(const QImage& image, QPoint p) {
    return image.rect().contains(p) && isInk(image.pixel(p));
}

// With b laid on a so that their top-left ink meets, the fraction of a's pixels whose
// ink differs.
inline double inkDifference(const QImage& a, const QImage& b) {
    const QPoint offset = inkBox(b).topLeft() - inkBox(a).topLeft();
    long differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            differing += inkAt(a, {x, y}) != inkAt(b, QPoint(x, y) + offset);
    return double(differing) / (double(a.width()) * a.height());
}

// Laid on each other the same way, the fraction of a's ink with no ink of b within one
// pixel: what one image has that the other lacks, whatever the rasteriser's rounding.
inline double unmatchedInk(const QImage& a, const QImage& b) {
    const QPoint offset = inkBox(b).topLeft() - inkBox(a).topLeft();
    long ink = 0;
    long unmatched = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            if (!inkAt(a, {x, y}))
                continue;
            ++ink;
            bool matched = false;
            for (int dy = -1; dy <= 1 && !matched; ++dy)
                for (int dx = -1; dx <= 1 && !matched; ++dx)
                    matched = inkAt(b, QPoint(x + dx, y + dy) + offset);
            unmatched += !matched;
        }
    return ink == 0 ? 1.0 : double(unmatched) / double(ink);
}

// Strongly blue pixels: a page in the 青 preset.
inline long bluePixels(const QImage& image) {
    long count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            count += qBlue(p) > 150 && qRed(p) < 110 && qGreen(p) < 110;
        }
    return count;
}

} // namespace documentstest
