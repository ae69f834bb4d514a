#pragma once

#include <QImage>
#include <QProcess>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QTemporaryDir>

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

inline QImage rasterise(const QString& pdf, int dpi = 150) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath("page");
    run("pdftoppm", {"-r", QString::number(dpi), "-png", "-singlefile", pdf, prefix});
    return QImage(prefix + ".png").convertToFormat(QImage::Format_RGB32);
}

inline bool isInk(QRgb pixel) {
    return qGray(pixel) < 160;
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

// Pixels whose ink differs, over the union of the two ink boxes laid on each other at
// their top-left corners, as a fraction of that area.
inline double inkDifference(const QImage& a, const QImage& b) {
    const QRect boxA = inkBox(a);
    const QRect boxB = inkBox(b);
    const int width = std::max(boxA.width(), boxB.width());
    const int height = std::max(boxA.height(), boxB.height());
    const auto inkAt = [](const QImage& image, const QRect& box, int x, int y) {
        const QPoint p = box.topLeft() + QPoint(x, y);
        return image.rect().contains(p) && isInk(image.pixel(p));
    };
    long differing = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            differing += inkAt(a, boxA, x, y) != inkAt(b, boxB, x, y);
    return double(differing) / (double(width) * height);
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
