/*
 * Runs the main window's flow around the one slip, using the prompter for questions and the
 * settings store for lasting choices. The constructor reads the stored rules and rounding, and
 * routes a change of the slip's tax1 to the calculation command. Calculation, save and open are
 * callables plugged in from outside, and 計算開始処理, 保存処理 and 開く call them only when they are set. クリア
 * rebuilds a new slip. 新規作成, mayClose and load ask about unsaved changes first. Each reset writes
 * through the slip's setters and then sets the changed mark back to "0".
 */
#include "slip/SlipSession.h"

#include "platform/Prompter.h"
#include "platform/SettingsStore.h"
#include "slip/IssuerInfo.h"
#include "slip/NewSlipDate.h"

namespace slip {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

// Shown for the help arguments accepted by load.
const QString kUsage = QStringLiteral("ｺﾏﾝﾄﾞﾗｲﾝからの呼び出し方（ファイルを開く）\n\n"
                                      "書式　App.Path\\perido.exe < File.Path and Name >\n"
                                      "ex c:\\program files\\ペリド\\perido.exe c:\\my documents\\無題.prf");

// Clears through setText, so the listeners run and tracked fields mark the slip as changed.
// Callers reset the mark afterwards.
void clearFields(Slip& slip, std::initializer_list<SlipField> fields) {
    for (SlipField field : fields)
        slip.setText(field, QString());
}

void clearLines(Slip& slip, SlipField (*line)(int)) {
    for (int n = 1; n <= kSlipLineCount; ++n)
        slip.setText(line(n), QString());
}

} // namespace

SlipSession::SlipSession(platform::Prompter& prompter, platform::SettingsStore& settings)
    : prompter_(prompter), settings_(settings), taxRules_(storedTaxRules(settings)),
      taxRounding_(storedTaxRounding(settings)) {
    // Captures this. The slip is a member and the session cannot be copied, so the hook cannot
    // outlive it.
    slip_.setTax1Hook([this] { 計算開始処理(); });
    title_ = windowTitleFor(kUntitledName);
}

void SlipSession::chooseTaxRules(TaxRules rules) {
    // The choice is stored first. A failed store is reported, but the choice still takes effect in
    // memory below.
    const platform::SettingsWriteResult stored = storeTaxRules(settings_, rules);
    if (!stored.ok)
        prompter_.tell(QStringLiteral("税制の選択を記録できませんでした。この選択は終了するまで有効です。\n"
                                      "設定ファイル: %1\n理由: %2")
                           .arg(stored.file, stored.reason),
                       platform::MessageIcon::Error);
    taxRules_ = rules;

    const QString rate = newSlipRate(rules);
    // When the rate already matches, the date is not refreshed either.
    if (slip_.text(SlipField::税率) == rate)
        return;
    // An untouched untitled slip takes the new rules outright. Going to today's rules turns 税率 "5"
    // into "10" and the date into today.
    if (!slip_.isChanged() && vars_.currentFileName == kUntitledName) {
        slip_.setText(SlipField::税率, rate);
        setNewSlipDate();
        // Still the slip New would make: nothing to save.
        slip_.setDatare(QStringLiteral("0"));
        return;
    }
    // Only a switch to today's rules asks. Going back to the program's own rules leaves the open
    // slip's rate as it is.
    if (rules == TaxRules::Current &&
        prompter_.ask(QStringLiteral("現行の税制で作成します。開いている伝票の税率を10%にしますか？"),
                      MessageIcon::Question, MessageButtons::YesNo) == MessageAnswer::Yes)
        slip_.setText(SlipField::税率, rate);
}

void SlipSession::chooseTaxRounding(TaxRounding rounding) {
    const platform::SettingsWriteResult stored = storeTaxRounding(settings_, rounding);
    if (!stored.ok)
        prompter_.tell(
            QStringLiteral("端数処理の選択を記録できませんでした。この選択は終了するまで有効です。\n"
                           "設定ファイル: %1\n理由: %2")
                .arg(stored.file, stored.reason),
            platform::MessageIcon::Error);
    taxRounding_ = rounding;
}

DocumentRules SlipSession::documentRules() const {
    // documentRulesUnder reads the stored rounding. The session's own value replaces it, so a
    // choice whose store failed still applies.
    DocumentRules rules = documentRulesUnder(taxRules_, settings_);
    if (taxRules_ == TaxRules::Current)
        rules.rounding = taxRounding_;
    return rules;
}

void SlipSession::setTitleFor(const QString& name) {
    title_ = windowTitleFor(name);
    if (titleListener_)
        titleListener_(title_);
}

void SlipSession::計算開始処理() {
    if (calculation_)
        calculation_();
}

void SlipSession::保存処理() {
    if (save_)
        save_();
    // The year's form is remembered only after a save that succeeded.
    if (vars_.saved())
        rememberYearForm();
}

void SlipSession::開く() {
    if (open_)
        open_();
}

void SlipSession::setNewSlipDate() {
    // Under the program's own rules a new slip has no date.
    if (taxRules_ != TaxRules::Current) {
        clearFields(slip_, {SlipField::年, SlipField::月, SlipField::日});
        return;
    }
    // today_ can be replaced through setClock, for example by a fixed date.
    const QDate today = today_();
    slip_.setText(SlipField::年, yearText(today, storedYearForm(settings_)));
    slip_.setText(SlipField::月, QString::number(today.month()));
    slip_.setText(SlipField::日, QString::number(today.day()));
}

void SlipSession::rememberYearForm() {
    const std::optional<YearForm> form = yearFormOf(slip_.text(SlipField::年));
    // A preference only: a store that fails leaves the next slip in the form before.
    if (form && *form != storedYearForm(settings_))
        (void)storeYearForm(settings_, *form);
}

void SlipSession::loadIssuer() {
    setSlipIssuer(slip_, readStoredIssuer(settings_));
}

// The order of the writes matters: turning tax1 on computes over what is cleared so far.
void SlipSession::クリア() {
    // Runs first, while 年 still holds the slip being left.
    rememberYearForm();
    slip_.setText(SlipField::科目, QString());
    setTitleFor(kUntitledName);

    clearLines(slip_, 名称);
    clearFields(slip_, {SlipField::小計, SlipField::消費税, SlipField::税込合計金額});
    slip_.setText(SlipField::税率, newSlipRate(taxRules_));
    clearFields(slip_, {SlipField::印紙額, SlipField::年, SlipField::月, SlipField::日, SlipField::書類種別,
                        SlipField::伝票番号, SlipField::発行先});

    loadIssuer();

    slip_.setText(SlipField::コメント, QString());
    clearLines(slip_, 数量);
    clearLines(slip_, 単価);
    clearLines(slip_, 合計);
    clearFields(slip_, {SlipField::備考1, SlipField::備考2, SlipField::敬称});

    // The hook, and with it the calculation, runs only when tax1 was off. 但し and the line marks
    // are reset after it.
    slip_.setTax1(true);

    slip_.setText(SlipField::但し, QString());
    for (int n = 1; n <= kSlipLineCount; ++n)
        slip_.setLineTax(n, LineTax::Standard);
    slip_.setReducedRate(QString::number(kReducedRate));
    slip_.setDueDate({});
    setNewSlipDate();

    // Comes after all the writes above, because the tracked ones set the mark to "1".
    slip_.setDatare(QStringLiteral("0"));
    vars_.saveResult.clear();
    vars_.currentFileName = kUntitledName;
}

QString SlipSession::savePromptText() const {
    // The two \r characters are the line breaks of the prompt.
    return QStringLiteral("ファイル ") + vars_.currentFileName +
           QStringLiteral(" は最終保存後から更新されています。\r\r変更を保存しますか？");
}

void SlipSession::新規作成() {
    if (!slip_.isChanged()) {
        クリア();
        return;
    }
    // Cancel, or any answer other than Yes or No, keeps the slip untouched.
    switch (prompter_.ask(savePromptText(), MessageIcon::Warning, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        保存処理();
        // A save that did not complete leaves the slip in place and does not clear it.
        if (vars_.saved()) {
            クリア();
            vars_.saveResult.clear();
        }
        break;
    case MessageAnswer::No:
        クリア();
        break;
    default:
        break;
    }
}

bool SlipSession::mayClose() {
    if (!slip_.isChanged())
        return true;
    switch (prompter_.ask(savePromptText(), MessageIcon::Warning, MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        保存処理();
        // Closing is allowed only when the save succeeded.
        return vars_.saved();
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

bool SlipSession::load(const QString& commandLine, const std::function<void()>& beforeOpening) {
    setTitleFor(kUntitledName);
    loadIssuer();
    // The first slip is a new one too: under today's rules it starts at today's rate.
    if (taxRules_ == TaxRules::Current) {
        slip_.setText(SlipField::税率, newSlipRate(taxRules_));
        setNewSlipDate();
    }
    // The start writes above do not count as edits.
    slip_.setDatare(QStringLiteral("0"));
    vars_.currentFileName = kUntitledName;
    vars_.commandLineText = commandLine;

    if (commandLine.isEmpty()) {
        if (beforeOpening)
            beforeOpening();
        return true;
    }
    // Each help form ends the program instead of showing the window.
    if (commandLine == QLatin1String("/?") || commandLine == QLatin1String("-?") ||
        commandLine == QLatin1String("?")) {
        prompter_.tell(kUsage, MessageIcon::None);
        return false;
    }
    // Case-sensitive and tested on the whole command-line text.
    if (commandLine.endsWith(QLatin1String("pkf"))) {
        prompter_.tell(QStringLiteral("ペリドキーファイルを直接開くことはできません。"), MessageIcon::Error);
        return false;
    }
    if (commandLine.endsWith(QLatin1String("pcf"))) {
        prompter_.tell(QStringLiteral("ペリド暗号済みデータファイルを直接開くことはできません。"),
                       MessageIcon::Error);
        return false;
    }
    if (beforeOpening)
        beforeOpening();
    // A slip brought back before the file opens is offered for saving first, with the
    // prompt of closing, instead of being cleared away unasked; Cancel keeps it.
    if (!mayClose())
        return true;
    クリア();
    開く();
    // The open command can call requestQuit, for example for a missing file, and then the window
    // is not shown.
    return !quitRequested_;
}

} // namespace slip
