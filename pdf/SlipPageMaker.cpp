/*
 * make turns one slip file into a page and its issue record in a fixed order: existence, reading,
 * session and calculation setup, the print pre-check, the qualified-document check, the
 * extra-lines check for vouchers, taking a number, looking up a due date, and the builder for the
 * kind. A failed check returns a Result with only error set, taken from the prompter. Each call
 * makes its own prompter and session, so answers given for one slip do not carry to the next.
 * loadStoredBackground resolves the receipt background from the settings once, falling back to a
 * null image with a warning.
 */
#include "pdf/SlipPageMaker.h"

#include "calc/SlipCalculator.h"
#include "documents/ExtraLinesCheck.h"
#include "documents/PageBuilder.h"
#include "documents/PrintPreCheck.h"
#include "documents/QualifiedDocumentCheck.h"
#include "documents/ReceiptBackground.h"
#include "files/SlipFile.h"
#include "ledger/IssueRecorder.h"
#include "pdf/AnsweringPrompter.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "slip/IssuerInfo.h"
#include "slip/SlipDate.h"
#include "slip/SlipSession.h"

#include <QFileInfo>

namespace pdf {

using documents::DocumentKind;

SlipPageMaker::SlipPageMaker(DocumentKind kind, bool answerYes, platform::SettingsStore& settings,
                             QImage receiptBackground)
    : kind_(kind), answerYes_(answerYes), settings_(settings),
      receiptBackground_(std::move(receiptBackground)) {}

SlipPageMaker::Result SlipPageMaker::make(const QString& slipPath, const NumberTaker& takeNumber,
                                          const CustomerDueDate& dueDateOf) const {
    Result result;
    // A folder is named apart from a missing file.
    if (!platform::fileExists(slipPath)) {
        result.error = QFileInfo(slipPath).isDir()
                           ? QStringLiteral("フォルダーです。伝票ファイルを指定してください")
                           : QStringLiteral("ファイルが存在しません");
        return result;
    }
    const files::ReadSlipResult read = files::readSlipFile(slipPath);
    switch (read.status) {
    case files::ReadStatus::Unreadable:
        result.error = QStringLiteral("読み込めません（") + read.error + QStringLiteral("）");
        return result;
    case files::ReadStatus::TagRejected:
        result.error = QStringLiteral("不正なファイルです（先頭の行が伝票ファイルの形式を示していません）");
        return result;
    case files::ReadStatus::BodyRejected:
        result.error = QStringLiteral("不正なファイルです（行数か内容が伝票ファイルの形式に合いません）");
        return result;
    case files::ReadStatus::Ok:
        break;
    }

    // A fresh prompter per slip keeps answers and reasons from mixing between slips.
    AnsweringPrompter prompter(answerYes_);
    slip::SlipSession session(prompter, settings_);
    if (rules_)
        session.setTaxRules(*rules_);
    // Filled before the calculation is plugged in, so a tax1 that differs does not
    // compute (and ask) over a half-filled slip: the pre-check computes once, whole.
    files::applyToSlip(read.content, session.slip());
    // The calculation lambda refers to this local calculator, so it works only while make runs;
    // every use here happens before make returns.
    calc::SlipCalculator calculator(session.slip(), session.vars(), prompter);
    calculator.setRules(session.taxRules());
    calculator.setRounding(session.taxRounding());
    session.setCalculation([&calculator] { calculator.計算開始処理(); });
    if (!documents::printPreCheck(session)) {
        result.error = prompter.reason();
        return result;
    }

    const slip::Slip& slip = session.slip();
    const slip::DocumentRules rules = session.documentRules();
    const slip::IssuerInfo issuer = slip::issuerInEffect(slip, settings_);
    if (!documents::QualifiedDocumentCheck(kind_, slip, rules, issuer).run(prompter)) {
        result.error = prompter.reason();
        return result;
    }
    // The vouchers ask before they print when lines beyond their five hold data.
    if ((kind_ == DocumentKind::DepositSlip || kind_ == DocumentKind::PaymentSlip) &&
        !documents::ExtraLinesCheck(kind_, slip, prompter).run()) {
        result.error = prompter.reason();
        return result;
    }
    // The number is taken only after every check has passed, so a slip that a check refuses takes
    // none. A date that does not parse gives an invalid QDate to the taker.
    if (takeNumber && slip.text(slip::SlipField::伝票番号).isEmpty()) {
        const platform::Result<QString> taken =
            takeNumber(slip::slipDate(slip.text(slip::SlipField::年), slip.text(slip::SlipField::月),
                                      slip.text(slip::SlipField::日))
                           .value_or(QDate()));
        if (!taken) {
            result.error =
                QStringLiteral("伝票番号を採番できないため、書き出しませんでした（発行していません）。"
                               "番号なしで書き出すには --no-number を指定してください: %1")
                    .arg(taken.reason());
            return result;
        }
        // takenNumber is kept even when empty, meaning the kind has no number; it is put on the
        // slip only when non-empty, and keepNumber then has nothing to write.
        result.takenNumber = *taken;
        if (!taken->isEmpty())
            session.slip().setText(slip::SlipField::伝票番号, *taken);
    }
    // slip refers to session.slip(), so a number set above is already in the slip the builders
    // get.
    const QString party = slip.text(slip::SlipField::発行先).trimmed();
    const std::optional<QDate> dated = slip::slipDate(
        slip.text(slip::SlipField::年), slip.text(slip::SlipField::月), slip.text(slip::SlipField::日));
    // Example: an invoice under Current rules, with a counterparty, a valid date and no due date
    // of its own, asks dueDateOf. A failed lookup gives only a warning, and the page is still
    // built.
    if (dueDateOf && kind_ == DocumentKind::Invoice && rules.rules == slip::TaxRules::Current &&
        !slip.dueDate().isValid() && !party.isEmpty() && dated) {
        const platform::Result<std::optional<QDate>> due = dueDateOf(party, *dated);
        if (!due)
            result.warning =
                QStringLiteral("取引先「%1」の支払条件を読めないため、お支払期限なしで書き出しました（%2）")
                    .arg(party, due.reason());
        else if (*due)
            session.slip().setDueDate(**due);
    }
    // The content as read, untouched by the session, is what keepNumber later writes back with the
    // number.
    result.read = read.content;
    // Receipts and the two vouchers have their own builders; every other kind gets the itemised
    // print layout.
    switch (kind_) {
    case DocumentKind::Receipt:
        result.page = documents::buildReceiptPage(slip, receiptBackground_, rules, issuer);
        break;
    case DocumentKind::DepositSlip:
    case DocumentKind::PaymentSlip:
        result.page = documents::buildVoucherPage(kind_, slip, settings_);
        break;
    default:
        result.page = documents::buildItemisedPage(kind_, documents::Layout::Print, slip, settings_, rules);
        break;
    }
    // The PDF is left empty here; recordIssue puts in the written bytes.
    result.record = ledger::issueRecordOf(kind_, slip, rules, *result.page, QByteArray(),
                                          QFileInfo(slipPath).absoluteFilePath());
    return result;
}

StoredBackground loadStoredBackground(const platform::SettingsStore& settings) {
    StoredBackground result;
    const QString path = documents::ReceiptBackground::storedPath(settings);
    // No stored path means no picture and no warning: the built-in grey is used silently.
    if (path.isEmpty())
        return result;
    if (!platform::fileExists(path)) {
        result.warning = QStringLiteral("設定されている領収書背景ファイル(") + path +
                         QStringLiteral(")はもう存在しません。デフォルトの画像を使用します。");
        return result;
    }
    result.picture = documents::ReceiptBackground::load(path);
    // A file that exists but does not load as an image also falls back to the grey, and says so.
    if (result.picture.isNull())
        result.warning = QStringLiteral("設定されている領収書背景ファイル(") + path +
                         QStringLiteral(")を画像として読み込めません。デフォルトの画像を使用します。");
    return result;
}

} // namespace pdf
