/*
 * Helpers shared by the PDF tests, which run perido-pdf as a child process and read its output
 * back with poppler's command-line tools. A Workspace owns a temporary folder holding slip files
 * and a settings folder, and run() points the child's XDG folders into it and removes any display.
 * The usual order is: exportOne writes goodSlip() as slip.prf and exports it to slip.pdf, then
 * words, pageSize or raster read that PDF. expectedPage rebuilds the same page in-process from the
 * same settings folder, so tests can compare the printed words and colours against the layout.
 */
#pragma once

#include "documents/DocumentKind.h"
#include "documents/DocumentPage.h"
#include "files/SlipFile.h"
#include "pdf/ExportOptions.h"
#include "pdf/SlipPageMaker.h"
#include "platform/IniSettingsStore.h"
#include "slip/Slip.h"
#include "tests/documents/PdfTools.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace pdftest {

// A slip every document prints without a question: distinct texts, so each word
// read back from a PDF names one item.
inline slip::Slip goodSlip() {
    using slip::SlipField;
    // Every text is distinct, so a word read back from a PDF points at a single field.
    slip::Slip slip;
    slip.setText(SlipField::年, QStringLiteral("2026"));
    slip.setText(SlipField::月, QStringLiteral("5"));
    slip.setText(SlipField::日, QStringLiteral("4"));
    slip.setText(SlipField::書類種別, QStringLiteral("作業報告書"));
    slip.setText(SlipField::伝票番号, QStringLiteral("A-0042"));
    slip.setText(SlipField::発行先, QStringLiteral("株式会社東和商事"));
    slip.setText(SlipField::敬称, QStringLiteral("御中"));
    slip.setText(SlipField::科目, QStringLiteral("売掛金"));
    slip.setText(SlipField::コメント, QStringLiteral("下記の作業を完了しました。"));
    slip.setText(SlipField::発行会社, QStringLiteral("ペリド商店"));
    slip.setText(SlipField::住所1, QStringLiteral("東京都港区芝公園"));
    slip.setText(SlipField::住所2, QStringLiteral("第二ビル三階"));
    slip.setText(SlipField::担当, QStringLiteral("山田花子"));
    slip.setText(SlipField::備考1, QStringLiteral("月末締め翌月払い"));
    slip.setText(SlipField::備考2, QStringLiteral("振込手数料は貴社負担"));
    slip.setText(SlipField::但し, QStringLiteral("部品代として"));
    slip.setText(SlipField::税率, QStringLiteral("10"));
    slip.setTax1(false);
    slip.setText(slip::名称(1), QStringLiteral("歯車"));
    slip.setText(slip::数量(1), QStringLiteral("3"));
    slip.setText(slip::単価(1), QStringLiteral("1250"));
    slip.setText(slip::名称(2), QStringLiteral("軸受"));
    slip.setText(slip::数量(2), QStringLiteral("7"));
    slip.setText(slip::単価(2), QStringLiteral("480"));
    return slip;
}

// exitCode stays at −1 when the child timed out or did not exit normally.
struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// A folder of slip files and the per-user settings the program reads.
class Workspace {
public:
    // Creates config/perido, the folder configFolder() returns and the one inside the
    // XDG_CONFIG_HOME the child is given.
    Workspace() { QDir(dir_.path()).mkpath(QStringLiteral("config/perido")); }

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString configFolder() const { return dir_.filePath(QStringLiteral("config/perido")); }

    // Every call starts from goodSlip(), so edits never carry over from one call to the next. A
    // failed write is recorded as a test failure, but the path is still returned.
    QString writeSlip(const QString& name, const std::function<void(slip::Slip&)>& edit = {}) const {
        slip::Slip slip = goodSlip();
        if (edit)
            edit(slip);
        const QString file = path(name);
        EXPECT_TRUE(files::writeSlipFile(file, slip).ok) << file.toStdString();
        return file;
    }
    // The result of the write is not checked. The file is closed when the QFile goes out of scope.
    QString writeBytes(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    // Lists plain and hidden file names, sorted by name, with no folders.
    QStringList entries() const {
        return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    // perido-pdf with no display at all, and a platform named that would need one:
    // the program must choose its own.
    Result run(const QStringList& arguments) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Points settings at the workspace, so the child reads what
        // IniSettingsStore(configFolder()) wrote.
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_.filePath(QStringLiteral("config")));
        // The ledger of what it writes and its witness, in the work folder too.
        env.insert(QStringLiteral("XDG_DATA_HOME"), dir_.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_STATE_HOME"), dir_.filePath(QStringLiteral("state")));
        QProcess process;
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(dir_.path());
        // The program's path comes from the PERIDO_PDF macro.
        process.start(QStringLiteral(PERIDO_PDF), arguments);
        Result run;
        // Waits up to 120 s. On a timeout the child is killed and reaped, and a Result with exit
        // code −1 is returned.
        if (!process.waitForFinished(120000)) {
            ADD_FAILURE() << "perido-pdf did not finish";
            process.kill();
            process.waitForFinished();
            return run;
        }
        // A crash reports −1, so it can never pass as exit code 0.
        run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.out = QString::fromUtf8(process.readAllStandardOutput());
        run.err = QString::fromUtf8(process.readAllStandardError());
        return run;
    }

private:
    // The folder and everything in it go away when the Workspace is destroyed.
    QTemporaryDir dir_;
};

// A poppler tool's standard output.
inline QString tool(const QString& program, const QStringList& arguments) {
    // Waits up to 60 s. A timeout or a non-zero exit records a failure and returns an empty
    // string, so callers that parse the output find no match.
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns −1 when pdfinfo's output has no Pages line.
inline int pageCount(const QString& pdf) {
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(tool(QStringLiteral("pdfinfo"), {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The media box of page 1 in points.
inline QSizeF pageSize(const QString& pdf) {
    // Width is x2 − x1 and height is y2 − y1: "MediaBox: 0.00 0.00 412.50 557.25" gives 412.5 ×
    // 557.25. The pattern accepts only digits and dots, so a negative coordinate yields an empty
    // size.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("MediaBox:\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)\\s+([\\d.]+)"))
            .match(tool(QStringLiteral("pdfinfo"), {QStringLiteral("-box"), pdf}));
    if (!match.hasMatch())
        return {};
    return QSizeF(match.captured(3).toDouble() - match.captured(1).toDouble(),
                  match.captured(4).toDouble() - match.captured(2).toDouble());
}

using documentstest::Word;

// The words pdftotext reads from the text layer of page 1.
inline std::vector<Word> words(const QString& pdf) {
    // Limits pdftotext to page 1 and writes to stdout ("-"), which tool() captures.
    return documentstest::bboxWords(tool(
        QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("1"),
                                      QStringLiteral("-l"), QStringLiteral("1"), pdf, QStringLiteral("-")}));
}

// The page perido-pdf builds for the slip, with the settings it reads.
inline documents::DocumentPage expectedPage(const Workspace& work, documents::DocumentKind kind,
                                            const QString& slip) {
    // Reads the same settings folder the child reads, so the stored colours and background apply
    // to both.
    platform::IniSettingsStore settings(work.configFolder());
    const pdf::SlipPageMaker maker(kind, false, settings);
    const pdf::SlipPageMaker::Result made = maker.make(slip);
    EXPECT_TRUE(made.page.has_value()) << made.error.toStdString();
    // On failure the error is reported and a 1 × 1 page is returned, so the calling test can go
    // on.
    return made.page.value_or(documents::DocumentPage(1, 1));
}

inline QString exportOne(const Workspace& work, documents::DocumentKind kind) {
    // Overwrites slip.prf with a fresh goodSlip() before every export. The returned PDF path is
    // assumed, not read from the program's output.
    work.writeSlip(QStringLiteral("slip.prf"));
    const Result run = work.run(
        {QStringLiteral("--force"), QStringLiteral("-d"), pdf::asciiName(kind), QStringLiteral("slip.prf")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    return work.path(QStringLiteral("slip.pdf"));
}

// Page 1 rasterised without smoothing, so a rule's pixels carry its own colour.
inline QImage raster(const QString& pdf, int dpi) {
    // The PNG lives in its own temporary folder. It is loaded into the QImage before that folder
    // is removed, and a failed render gives a null image.
    QTemporaryDir dir;
    const QString stem = dir.filePath(QStringLiteral("page"));
    // -singlefile makes pdftoppm write stem.png with no page-number suffix, which is the name
    // loaded below.
    tool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-aa"),
                                      QStringLiteral("no"), QStringLiteral("-aaVector"), QStringLiteral("no"),
                                      QStringLiteral("-singlefile"), QStringLiteral("-png"), pdf, stem});
    return QImage(stem + QStringLiteral(".png"));
}

} // namespace pdftest
