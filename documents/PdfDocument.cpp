/*
 * Builds a PDF in memory one page at a time. The first addPage opens the buffer, a QPdfWriter on
 * it and the painter; each later one sets that page's layout and starts a new sheet, and finish
 * ends the painter and hands back the buffer's bytes. The first failure is kept in error_, after
 * which addPage returns false and finish returns nothing. Pages must be added before finish;
 * ofPage does both for a single page.
 */
#include "documents/PdfDocument.h"

#include "documents/PageRenderer.h"
#include "slip/AppVersion.h"

#include <QPageLayout>
#include <QPdfWriter>

namespace documents {

namespace {

// The sheet is the page itself: printing puts the page on paper at this size, and
// a PDF has no unprintable edge to leave room for.
QPageLayout layoutFor(const DocumentPage& page) {
    // Twips over 20 give points: a page of 11906 × 16838 twips becomes 595.3 × 841.9 pt.
    const QSizeF points(page.width() / 20.0, page.height() / 20.0);
    const bool landscape = points.width() > points.height();
    // The size is given upright and the orientation carries the landscape; ExactMatch keeps the
    // page's own size instead of a nearby standard one.
    const QPageSize size(landscape ? points.transposed() : points, QPageSize::Point, QString(),
                         QPageSize::ExactMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Point);
}

} // namespace

PdfDocument::PdfDocument(const QString& title) : title_(title) {}

// Ends painting when finish was never reached, before the writer the painter draws on goes away.
PdfDocument::~PdfDocument() {
    if (painter_.isActive())
        painter_.end();
}

void PdfDocument::fail(const QString& error) {
    // Only the first error is kept, so error() names the earliest failure.
    if (error_.isEmpty())
        error_ = error;
}

bool PdfDocument::start(const DocumentPage& page) {
    buffer_.open(QIODevice::WriteOnly);
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(kResolution);
    writer_->setTitle(title_);
    writer_->setCreator(QStringLiteral("ペリド ") + slip::versionText());
    // Set before begin, since begin opens the first sheet with the layout the writer has then.
    writer_->setPageLayout(layoutFor(page));
    if (!painter_.begin(writer_.get())) {
        fail(QStringLiteral("PDF を作成できません"));
        return false;
    }
    return true;
}

bool PdfDocument::addPage(const DocumentPage& page) {
    if (!error_.isEmpty())
        return false;
    // The first page is started by start, whose layout already covers it, so no newPage is called.
    if (pages_ == 0) {
        if (!start(page))
            return false;
    } else {
        // Set before newPage so the new sheet takes this page's size, which may differ from the
        // previous page.
        writer_->setPageLayout(layoutFor(page));
        if (!writer_->newPage()) {
            fail(QStringLiteral("PDF にページを追加できません"));
            return false;
        }
    }
    // Saved and restored so the scale does not build up from page to page.
    painter_.save();
    // One twip a unit, as on a printer.
    painter_.scale(kResolution / 1440.0, kResolution / 1440.0);
    PageRenderer::paint(painter_, page);
    painter_.restore();
    ++pages_;
    return true;
}

std::optional<QByteArray> PdfDocument::finish() {
    // A document with no page is a failure, not an empty PDF.
    if (pages_ == 0)
        fail(QStringLiteral("ページがありません"));
    if (!error_.isEmpty())
        return std::nullopt;
    painter_.end();
    buffer_.close();
    return buffer_.data();
}

// A throwaway document: its destructor ends the painter if addPage failed.
std::optional<QByteArray> PdfDocument::ofPage(const DocumentPage& page, const QString& title) {
    PdfDocument document(title);
    if (!document.addPage(page))
        return std::nullopt;
    return document.finish();
}

} // namespace documents
