// Opening an invoice preview (building its screen layout and painting it once at
// 15 twips a pixel) and printing the invoice's print layout to PDF.
// Goals: under 30 ms and under 100 ms.
#include "bench/documents/SampleSlip.h"
#include "documents/PageBuilder.h"
#include "documents/PageRenderer.h"
#include "platform/LayoutFonts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>

namespace {

// Each iteration builds the screen layout anew and paints it into a fresh image, so the timing
// covers both steps of opening a preview.
void BM_OpenInvoicePreview(benchmark::State& state) {
    const slip::Slip slip = benchsupport::fullSlip();
    const testsupport::MemorySettingsStore settings = benchsupport::blueInvoices();
    for (auto _ : state) {
        const documents::DocumentPage page = documents::buildItemisedPage(
            documents::DocumentKind::Invoice, documents::Layout::Screen, slip, settings);
        // Page sizes are in twips; dividing by 15 gives pixels, e.g. 8400 twips wide makes a
        // 560-pixel image, and scale(1/15) lets the renderer draw in twips.
        QImage image(page.width() / 15, page.height() / 15, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(1.0 / 15, 1.0 / 15);
        documents::PageRenderer::paint(painter, page);
        painter.end();
        // Keeps the painted pixels observable, so the compiler cannot drop the painting.
        benchmark::DoNotOptimize(image.constBits());
    }
}
// Five repetitions, with only the aggregates across them reported.
BENCHMARK(BM_OpenInvoicePreview)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_PrintInvoiceToPdf(benchmark::State& state) {
    const slip::Slip slip = benchsupport::fullSlip();
    const testsupport::MemorySettingsStore settings = benchsupport::blueInvoices();
    for (auto _ : state) {
        const documents::DocumentPage page = documents::buildItemisedPage(
            documents::DocumentKind::Invoice, documents::Layout::Print, slip, settings);
        QBuffer pdf;
        pdf.open(QIODevice::WriteOnly);
        QPdfWriter writer(&pdf);
        // A5 portrait with no margins, set before print starts the PDF.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A5), QPageLayout::Portrait, QMarginsF()));
        if (!documents::PageRenderer::print(writer, page))
            state.SkipWithError("the PDF would not start");
        // Using the buffer's size keeps the written PDF from being optimised away.
        benchmark::DoNotOptimize(pdf.data().size());
    }
}
BENCHMARK(BM_PrintInvoiceToPdf)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    // Set before the application object is made, so Qt runs without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Registered before any case builds a page, so the layouts find their fonts.
    platform::registerLayoutFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
