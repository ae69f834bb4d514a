/*
 * Turns the program's argument list into one LedgerCommand, or into a help, version or usage-error
 * answer. parseLedgerCommand registers every option on the single QCommandLineParser that
 * ToolOptionParser owns and lets the tool parse first. It then takes the action from the first
 * positional word, refuses any option that does not belong to that action, and only then reads
 * values into the command. Pay, statement and balance go to parsedMoneyCommand, whose allow-list
 * replaces the generic checks. Every refusal is a LedgerCommand whose action is Help, Version or
 * UsageError and whose text is set, and answerWithoutRun turns such a command back into a
 * ToolAnswer for the caller to print.
 */
#include "ledgertool/LedgerCommandLine.h"

#include "accounts/PaymentRecord.h"
#include "ledger/NumberPattern.h"
#include "platform/ToolOptionParser.h"
#include "slip/AppVersion.h"

#include <QCommandLineParser>
#include <QRegularExpression>

namespace ledgertool {

namespace {

// The help text handed to ToolOptionParser. It documents each command, filter, CSV column and the
// exit codes 0, 1 and 2, so any change to option names or to the checks below has to be mirrored
// here.
const QString kUsage = QStringLiteral(
    "使い方:\n"
    "  perido-ledger list [--from 日付] [--to 日付] [--issued-from 日付] [--issued-to 日付]\n"
    "                     [--min 円] [--max 円] [--party 文字] [--kind 種類] [--csv]\n"
    "  perido-ledger summary [list と同じ条件] [--by month|year] [--csv]\n"
    "  perido-ledger verify [--repair]\n"
    "  perido-ledger export --dir フォルダー [list と同じ条件]\n"
    "  perido-ledger void 番号 --reason 理由\n"
    "  perido-ledger copy --to-server\n"
    "  perido-ledger items list\n"
    "  perido-ledger items import ファイル\n"
    "  perido-ledger customers list\n"
    "  perido-ledger customers import ファイル\n"
    "  perido-ledger numbering [種類 [形式]]\n"
    "  perido-ledger pay --party 取引先 --date 日付 --amount 円 [--fee 円]\n"
    "                    [--how 振込|現金|手形|相殺|その他] [--note 文字]\n"
    "  perido-ledger statement --party 取引先 --closing 日付 [-o ファイル | --dir フォルダー]\n"
    "  perido-ledger statement --all --closing 日付 --dir フォルダー\n"
    "  perido-ledger balance [--as-of 日付] [--csv]\n"
    "\n"
    "ペリドと perido-pdf が発行した書類の記録（発行履歴）を検索し、確かめ、書き出します。\n"
    "  list     条件に合う書類の一覧（取り消したものは「取消」と表示）。--csv で CSV（UTF-8、BOM 付き）。\n"
    "  summary  条件に合う書類の種類ごとの件数と金額、税率ごとの売上。--by month で月ごと、--by year で\n"
    "           年ごと（伝票の日付による。日付でない伝票は発行日）。--csv で CSV。\n"
    "           売上は取り消していない請求書と領収書。同じ種類で伝票番号、伝票の日付、発行先、金額が\n"
    "           すべて同じ書類は同じ伝票の再発行として一度だけ数え、伝票番号のない書類はそれぞれ数える。\n"
    "  verify   すべての記録のつながりと、保存された伝票ファイルと PDF、検索用の一覧と索引を確かめる。\n"
    "           --repair で検索用の一覧と索引を記録から作り直してから確かめる（記録そのものは変えない）。\n"
    "  export   条件に合う書類の一覧（発行履歴.csv）と PDF を --dir のフォルダーに書き出す。\n"
    "  void     書類を取り消す。記録は消さず、取消の記録を理由とともに加える。\n"
    "  copy     この利用者の手元の発行履歴を、設定の発行履歴のサーバー（ledgerserver）へ写す。\n"
    "           サーバーの発行履歴は空か、同じ記録で始まるものに限る。番号とハッシュはそのまま。\n"
    "  items    品目（発行履歴と同じ所に保存）。list で一覧（番号、名称、単価、税区分、コード、使った回数を\n"
    "           タブ区切りで）。import で CSV（UTF-8 か Shift_JIS、見出しに 名称, 単価, "
    "税区分（標準、軽減、\n"
    "           "
    "対象外）、コードは任意）を取り込む。同じ名称の品目は単価と税区分を更新する。取り込めない行は\n"
    "           示して飛ばし、ほかの行を取り込む（終了コード 1）。\n"
    "  customers 取引先（発行履歴と同じ所に保存）。list で一覧（番号、名称、敬称、締日、支払条件、メール、\n"
    "           メモをタブ区切りで）。import で CSV（見出しに 名称, 敬称, 締日（1〜28 か 末日）, 支払条件\n"
    "           （翌月末、翌々月10日、30日後 など）、メールとメモは任意）を items と同じように取り込む。\n"
    "  numbering 書類の種類ごとの伝票番号の形式（発行履歴と同じ所に保存）。種類を指定しなければすべての\n"
    "           種類を、種類だけなら、その種類を示す（種類、名前、形式、今日の伝票の次の番号、変更した人、\n"
    "           変更した日時をタブ区切りで）。形式を指定すると設定し、空の形式（\"\"）で削除する。形式は\n"
    "           {YYYY}、{YY}、{MM} と連番 {N}、{NNN} など（例: INV-{YYYY}{MM}-{NNN}）。連番は形式に月が\n"
    "           あれば月ごと、年だけなら年ごとに 1 から。伝票番号が空の伝票を発行すると次の番号が振られる。\n"
    "  pay      入金を記録する。--fee は取引先が差し引いた振込手数料（入金額とともに請求に充てる）。\n"
    "           入金は古い請求から順に充てる。記録は消さず、void で取り消す。\n"
    "  statement 取引先の締日（--closing）までの期間の納品書をまとめた合計請求書を発行し、PDF を\n"
    "           -o のファイルか --dir のフォルダーに書き出す。ほかの合計請求書に載った納品書と\n"
    "           取り消した納品書は載せない。--all で、その日が締日の取引先すべてについて発行する。\n"
    "  balance  取引先ごとの請求額、入金額、残高、期限超過の額と、残っている請求の状態（未入金、\n"
    "           一部入金、期限超過）。--as-of の日付の時点（既定は今日）。--csv で請求ごとの CSV。\n"
    "\n"
    "条件:\n"
    "  --from, --to                伝票の日付の範囲（YYYY-MM-DD、その日を含む）\n"
    "  --issued-from, --issued-to  発行した日の範囲（YYYY-MM-DD）\n"
    "  --min, --max                金額の範囲（円）\n"
    "  --party                     発行先（名前の一部）\n"
    "  --kind                      書類の種類: 請求書 (invoice)、納品書 (delivery)、見積書 (quotation)、\n"
    "                              領収書 (receipt)、入金伝票 (deposit)、出金伝票 (payment)、自由印刷 "
    "(free)、\n"
    "                              合計請求書 (statement)、入金 (received)\n"
    "\n"
    "list --csv と export の 発行履歴.csv の列（この順、1 行目が見出し）:\n"
    "  番号, 発行日時(UTC), 発行日, 伝票日付, 種類, 伝票番号, 発行先, 敬称, 金額,\n"
    "  8%対象額, 8%消費税, 10%対象額, 10%消費税, その他税率対象額, その他税率消費税, 対象外,\n"
    "  内税, 税制（現行 / 旧）, 登録番号, 取消, 取消理由, PDFのSHA-256, 記録者, 取消の記録者\n"
    "  記録者は記録したアカウント（このコンピューターのログイン名、サーバーではデータベースのロール）。\n"
    "  金額と対象額、消費税、対象外は桁区切りのない円の整数。対象額は税抜き。\n"
    "summary --csv の列:\n"
    "  期間, 売上件数, 売上合計, 8%対象額, 8%消費税, 10%対象額, 10%消費税, その他税率対象額,\n"
    "  その他税率消費税, 対象外, 再発行件数, 取消件数, そして種類ごとの件数と金額\n"
    "  （請求書件数, 請求書金額, 納品書件数, … 自由印刷件数, 自由印刷金額）\n"
    "\n"
    "発行履歴: $XDG_DATA_HOME/perido/ledger.sqlite3（~/.local/share/perido/ledger.sqlite3）。\n"
    "設定の [Setting] 節の ledgerserver に libpq の接続文字列があれば、その PostgreSQL サーバーの発行履歴。\n"
    "サーバーに届かない間の記録は送信待ちになり、list がその件数を示します。\n"
    "\n"
    "確かめられること: 記録はそれぞれ前の記録のハッシュを含み、最新の記録の番号とハッシュは発行履歴の外\n"
    "（$XDG_STATE_HOME/perido/ledger-witness-…）にも控えます。ペリドの操作によらない変更や削除（最新の\n"
    "記録の削除も）は、つなぎ直されていなければ verify と開くときの確認で見つかります。ただし、発行履歴と\n"
    "その控えをともに書き換えられる人は、記録を書き換えてつなぎ直せます。もう一つの控えとして、発行履歴の\n"
    "サーバーを使うか、export で書き出したものを別の場所に保管してください。\n"
    "終了コード: 0 正常、1 確認で不一致か記録の欠けが見つかった、または処理できなかった、2 使い方の誤り。\n");

// Turns a non-run ToolAnswer into a command carrying the same text. Any request other than Help or
// Version becomes UsageError, so an unexpected request is treated as an error.
LedgerCommand answered(const platform::ToolAnswer& answer) {
    LedgerCommand command;
    command.action = answer.request == platform::ToolRequest::Help      ? LedgerAction::Help
                     : answer.request == platform::ToolRequest::Version ? LedgerAction::Version
                                                                        : LedgerAction::UsageError;
    command.text = answer.text;
    return command;
}

// The shape check rejects anything that is not exactly four, two and two digits joined by hyphens
// with nothing around them. The validity check then rejects impossible days, such as a 30th of
// February, which pass the shape.
std::optional<QDate> dateOf(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// Accepts an optional minus sign and either plain digits or digits grouped in threes by commas,
// then strips the commas. So "1,234,567" gives 1234567, "-500" gives -500, and "12,34" fails the
// shape. toLongLong fails past the qint64 range, which yields nullopt. Negative values pass here;
// each caller decides whether to allow them.
std::optional<qint64> yenOf(QString text) {
    static const QRegularExpression shape(QStringLiteral("^-?(\\d{1,3}(,\\d{3})+|\\d+)$"));
    if (!shape.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 yen = text.remove(QLatin1Char(',')).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return yen;
}

// pay, statement and balance: each takes its own options only.
LedgerCommand parsedMoneyCommand(LedgerCommand command, const QString& name, const QCommandLineParser& parser,
                                 const platform::ToolOptionParser& tool, const QStringList& words) {
    const auto usageError = [&tool](const QString& message) { return answered(tool.usageError(message)); };
    // Only Pay, Statement and Balance reach this function, so the default branch is Balance. Both
    // "o" and "output" are listed because optionNames reports the option under whichever name was
    // typed.
    QStringList allowed;
    switch (command.action) {
    case LedgerAction::Pay:
        allowed = {QStringLiteral("party"), QStringLiteral("date"), QStringLiteral("amount"),
                   QStringLiteral("fee"),   QStringLiteral("how"),  QStringLiteral("note")};
        break;
    case LedgerAction::Statement:
        allowed = {QStringLiteral("party"),  QStringLiteral("closing"), QStringLiteral("o"),
                   QStringLiteral("output"), QStringLiteral("dir"),     QStringLiteral("all")};
        break;
    default:
        allowed = {QStringLiteral("as-of"), QStringLiteral("csv")};
        break;
    }
    // Checks every option actually given, so for example "pay --csv" is refused instead of
    // silently ignored.
    for (const QString& option : parser.optionNames()) {
        if (!allowed.contains(option))
            return usageError(QStringLiteral("--%1 は %2 には指定できません。").arg(option, name));
    }
    // Money commands take no positional words after the action name.
    if (!words.isEmpty())
        return usageError(QStringLiteral("余分な引数があります: ") + words.join(QLatin1Char(' ')));
    // Stores the parsed date and returns nullopt, or returns the usage-error command that the
    // caller must return as it is.
    const auto dateOption = [&](const QString& option, QDate& into) -> std::optional<LedgerCommand> {
        const std::optional<QDate> date = dateOf(parser.value(option));
        if (!date)
            return usageError(QStringLiteral("--%1 の日付「%2」は YYYY-MM-DD の形の日付ではありません。")
                                  .arg(option, parser.value(option)));
        into = *date;
        return std::nullopt;
    };
    // Trimmed, so a party made only of spaces counts as missing. Balance allows no --party, so for
    // balance this is always empty.
    command.party = parser.value(QStringLiteral("party")).trimmed();
    switch (command.action) {
    case LedgerAction::Pay: {
        // Checks the three required options up front, before any of their values are read.
        if (command.party.isEmpty() || !parser.isSet(QStringLiteral("date")) ||
            !parser.isSet(QStringLiteral("amount")))
            return usageError(QStringLiteral("pay には --party、--date と --amount を指定してください。"));
        if (auto refused = dateOption(QStringLiteral("date"), command.date))
            return *refused;
        // Amount and fee share the same checks. An absent fee keeps the struct default of 0, and
        // negative values are refused for both.
        for (const auto& [option, into] : {std::pair{QStringLiteral("amount"), &command.amount},
                                           std::pair{QStringLiteral("fee"), &command.fee}}) {
            if (!parser.isSet(option))
                continue;
            const std::optional<qint64> yen = yenOf(parser.value(option));
            if (!yen || *yen < 0)
                return usageError(QStringLiteral("--%1 の金額「%2」は 0 以上の円の整数ではありません。")
                                      .arg(option, parser.value(option)));
            *into = *yen;
        }
        // Zero passes the loop's non-negative check but is refused here. So "--amount 0" fails,
        // while "--fee 0" is accepted.
        if (command.amount < 1)
            return usageError(QStringLiteral("--amount の入金額は 1 円以上です。"));
        // Without --how the payment is recorded as a bank transfer.
        command.how = parser.isSet(QStringLiteral("how")) ? parser.value(QStringLiteral("how"))
                                                          : QStringLiteral("振込");
        // The accepted words come from PaymentRecord::ways(); the message lists five of them by
        // hand and has to stay in step with that list.
        if (!accounts::PaymentRecord::ways().contains(command.how))
            return usageError(
                QStringLiteral("--how には 振込、現金、手形、相殺、その他 のいずれかを指定してください。"));
        command.note = parser.value(QStringLiteral("note"));
        break;
    }
    case LedgerAction::Statement: {
        // All values are read before any check, so the checks below can compare them with each
        // other.
        command.all = parser.isSet(QStringLiteral("all"));
        command.file = parser.value(QStringLiteral("o"));
        command.folder = parser.value(QStringLiteral("dir"));
        if (!parser.isSet(QStringLiteral("closing")))
            return usageError(QStringLiteral("statement には --closing で締日を指定してください。"));
        if (auto refused = dateOption(QStringLiteral("closing"), command.date))
            return *refused;
        // Exactly one of --all or --party is required. With --all alone, the test is true ==
        // false, so it passes. With both given, or with neither, the two sides are equal and the
        // command is refused.
        if (command.all == !command.party.isEmpty())
            return usageError(QStringLiteral(
                "statement には --party で取引先を一つ指定するか、--all を指定してください。"));
        // A single statement may give -o, --dir or neither, but not both.
        if (!command.file.isEmpty() && !command.folder.isEmpty())
            return usageError(QStringLiteral("-o と --dir はどちらか一つだけ指定できます。"));
        // --all can produce several statements, so it needs a folder rather than one file.
        if (command.all && command.folder.isEmpty())
            return usageError(
                QStringLiteral("statement --all には --dir で書き出すフォルダーを指定してください。"));
        break;
    }
    default:
        command.csv = parser.isSet(QStringLiteral("csv"));
        // Without --as-of, asOf stays empty and the date is chosen when the command runs.
        if (parser.isSet(QStringLiteral("as-of"))) {
            QDate asOf;
            if (auto refused = dateOption(QStringLiteral("as-of"), asOf))
                return *refused;
            command.asOf = asOf;
        }
        break;
    }
    return command;
}

} // namespace

// Registers options, parses, picks the action, refuses options that do not fit it, then fills the
// command. The first refusal found is the one returned.
LedgerCommand parseLedgerCommand(const QStringList& arguments) {
    platform::ToolOptionParser tool(QStringLiteral("perido-ledger"), slip::versionText(), kUsage);
    const auto usageError = [&tool](const QString& message) { return answered(tool.usageError(message)); };
    QCommandLineParser& parser = tool.parser();
    // A single-dash word such as -closing is read as the long option, not as a cluster of
    // one-letter options. This also leaves -o usable as the short name.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Every valued option takes one value. The empty description is fine because help comes from
    // kUsage.
    const auto valued = [](const char* name) {
        return QCommandLineOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
    };
    const QCommandLineOption from = valued("from"), to = valued("to"), issuedFrom = valued("issued-from"),
                             issuedTo = valued("issued-to"), min = valued("min"), max = valued("max"),
                             party = valued("party"), kind = valued("kind"), reason = valued("reason"),
                             dir = valued("dir"), by = valued("by"), payDate = valued("date"),
                             amount = valued("amount"), fee = valued("fee"), how = valued("how"),
                             note = valued("note"), closing = valued("closing"), asOf = valued("as-of");
    // -o and --output are one option. Its names().first() is "o" and its names().last() is
    // "output".
    const QCommandLineOption output(QStringList{QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("value"));
    const QCommandLineOption all(QStringLiteral("all"), QString());
    const QCommandLineOption csv(QStringLiteral("csv"), QString());
    const QCommandLineOption toServer(QStringLiteral("to-server"), QString());
    const QCommandLineOption repair(QStringLiteral("repair"), QString());
    for (const QCommandLineOption& option :
         {from, to, issuedFrom, issuedTo, min, max, party, kind,    reason, csv,    toServer, repair,
          dir,  by, payDate,    amount,   fee, how, note,  closing, asOf,   output, all})
        parser.addOption(option);
    // Help, version and parse failures found by the tool end the parse here, before any action is
    // looked at.
    if (const platform::ToolAnswer answer = tool.parse(arguments);
        answer.request != platform::ToolRequest::Run)
        return answered(answer);

    LedgerCommand command;
    // The first word names the action. Each action consumes the words it needs, and any left over
    // are refused at the end.
    QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usageError(
            QStringLiteral("list、summary、verify、export、void、copy、items、customers、"
                           "numbering、pay、statement、balance のいずれかを指定してください。"));
    const QString name = words.takeFirst();
    if (name == QLatin1String("list"))
        command.action = LedgerAction::List;
    else if (name == QLatin1String("summary"))
        command.action = LedgerAction::Summary;
    else if (name == QLatin1String("verify"))
        command.action = LedgerAction::Verify;
    else if (name == QLatin1String("export"))
        command.action = LedgerAction::Export;
    else if (name == QLatin1String("void"))
        command.action = LedgerAction::Void;
    else if (name == QLatin1String("copy"))
        command.action = LedgerAction::CopyToServer;
    else if (name == QLatin1String("pay"))
        command.action = LedgerAction::Pay;
    else if (name == QLatin1String("statement"))
        command.action = LedgerAction::Statement;
    else if (name == QLatin1String("balance"))
        command.action = LedgerAction::Balance;
    else if (name == QLatin1String("items") || name == QLatin1String("customers")) {
        // Items and customers share the same grammar: "list" with nothing after it, or "import"
        // with exactly one file.
        const bool items = name == QLatin1String("items");
        // A missing subcommand becomes an empty string, which matches neither branch and ends in
        // the usage error.
        const QString what = words.isEmpty() ? QString() : words.takeFirst();
        if (what == QLatin1String("list") && words.isEmpty())
            command.action = items ? LedgerAction::ItemsList : LedgerAction::CustomersList;
        else if (what == QLatin1String("import") && words.size() == 1) {
            command.action = items ? LedgerAction::ItemsImport : LedgerAction::CustomersImport;
            command.file = words.takeFirst();
        } else if (items)
            return usageError(
                QStringLiteral("items には list か、import と取り込むファイルを指定してください。"));
        else
            return usageError(
                QStringLiteral("customers には list か、import と取り込むファイルを指定してください。"));
    } else if (name == QLatin1String("numbering")) {
        command.action = LedgerAction::Numbering;
        // Numbering takes no word, a kind, or a kind and a pattern. With none it shows every kind.
        if (words.size() > 2)
            return usageError(
                QStringLiteral("numbering には書類の種類と番号の形式を一つずつ指定してください。"));
        if (!words.isEmpty()) {
            const QString kindName = words.takeFirst();
            // An unknown kind name leaves numberingKind empty, which is refused.
            command.numberingKind = documents::kindFromName(kindName);
            if (!command.numberingKind)
                return usageError(QStringLiteral("書類の種類「%1」はありません。").arg(kindName));
        }
        if (!words.isEmpty()) {
            // The pattern is stored even when empty, because an empty pattern means "remove it".
            // Only a non-empty pattern is checked by NumberPattern::parse, and that parse's reason
            // becomes the message.
            command.numberingPattern = words.takeFirst();
            if (!command.numberingPattern->isEmpty())
                if (const auto pattern = ledger::NumberPattern::parse(*command.numberingPattern); !pattern)
                    return usageError(pattern.reason());
        }
    } else
        return usageError(
            QStringLiteral("「") + name +
            QStringLiteral("」という操作はありません。list、summary、verify、export、void、copy、items、"
                           "customers、numbering、pay、statement、balance のいずれかです。"));

    // Each option belongs to some actions only: one given elsewhere is a mistake, not a no-op.
    const bool filters = command.action == LedgerAction::List || command.action == LedgerAction::Summary ||
                         command.action == LedgerAction::Export;
    const bool money = command.action == LedgerAction::Pay || command.action == LedgerAction::Statement ||
                       command.action == LedgerAction::Balance;
    // Money actions return here with their own allow-list. This comes before the filter check
    // because --party is both a filter and a pay or statement option.
    if (money)
        return parsedMoneyCommand(command, name, parser, tool, words);
    // These filter options fit only list, summary and export. --to is checked separately further
    // down, because export treats it specially.
    for (const QCommandLineOption* option : {&from, &issuedFrom, &issuedTo, &min, &max, &party, &kind}) {
        if (parser.isSet(*option) && !filters)
            return usageError(QStringLiteral("--") + option->names().first() + QStringLiteral(" は ") + name +
                              QStringLiteral(" には指定できません。"));
    }
    // Options that belong to money actions are refused for every action that reaches this point.
    // The -o option is reported as --output through names().last().
    for (const QCommandLineOption* option :
         {&payDate, &amount, &fee, &how, &note, &closing, &asOf, &output, &all}) {
        if (parser.isSet(*option))
            return usageError(QStringLiteral("--") + option->names().last() + QStringLiteral(" は ") + name +
                              QStringLiteral(" には指定できません。"));
    }
    if (parser.isSet(csv) && command.action != LedgerAction::List && command.action != LedgerAction::Summary)
        return usageError(QStringLiteral("--csv は list と summary にだけ指定できます。"));
    if (parser.isSet(by) && command.action != LedgerAction::Summary)
        return usageError(QStringLiteral("--by は summary にだけ指定できます。"));
    if (parser.isSet(dir) && command.action != LedgerAction::Export)
        return usageError(QStringLiteral("--dir は export にだけ指定できます。"));
    // The folder was once given to export as --to, which everywhere else is a date: such a
    // line is refused, not read, so an end date is never taken for a folder nor dropped.
    if (command.action == LedgerAction::Export && parser.isSet(to) &&
        (!parser.isSet(dir) || parser.values(to).size() > 1 || !dateOf(parser.value(to))))
        return usageError(QStringLiteral(
            "export の書き出し先のフォルダーは --dir で指定します（--to は伝票の日付の終わりです）。\n"
            "  perido-ledger export --dir フォルダー [--from 日付] [--to 日付] [list と同じ条件]"));
    // --to-server is required for copy and forbidden elsewhere. The inequality catches both a copy
    // without it and any other action with it.
    if (parser.isSet(toServer) != (command.action == LedgerAction::CopyToServer))
        return usageError(
            QStringLiteral("copy には --to-server を指定します（--to-server は copy にだけ指定できます）。"));
    if (parser.isSet(repair) && command.action != LedgerAction::Verify)
        return usageError(QStringLiteral("--repair は verify にだけ指定できます。"));
    if (parser.isSet(reason) && command.action != LedgerAction::Void)
        return usageError(QStringLiteral("--reason は void にだけ指定できます。"));
    // Past the export check, --to is allowed only with filters.
    if (parser.isSet(to) && !filters)
        return usageError(QStringLiteral("--to は ") + name + QStringLiteral(" には指定できません。"));

    // An option that was not given leaves its optional empty and counts as success. A given but
    // bad date leaves it empty and fails.
    const auto date = [&](const QCommandLineOption& option, std::optional<QDate>& into) -> bool {
        if (!parser.isSet(option))
            return true;
        into = dateOf(parser.value(option));
        return into.has_value();
    };
    ledger::LedgerFilter& filter = command.filter;
    for (const auto& [option, into] :
         {std::pair{&from, &filter.slipFrom}, std::pair{&issuedFrom, &filter.issuedFrom},
          std::pair{&issuedTo, &filter.issuedTo}}) {
        if (!date(*option, *into))
            return usageError(QStringLiteral("--") + option->names().first() + QStringLiteral(" の日付「") +
                              parser.value(*option) +
                              QStringLiteral("」は YYYY-MM-DD の形の日付ではありません。"));
    }
    // Fills the end of the slip-date range. Only filter actions get here with --to set, because
    // the checks above refuse it elsewhere.
    if (!date(to, filter.slipTo))
        return usageError(QStringLiteral("--to の日付「") + parser.value(to) +
                          QStringLiteral("」は YYYY-MM-DD の形の日付ではありません。"));
    // The leading sign that yenOf allows lets --min and --max take negative amounts.
    for (const auto& [option, into] :
         {std::pair{&min, &filter.minTotal}, std::pair{&max, &filter.maxTotal}}) {
        if (!parser.isSet(*option))
            continue;
        *into = yenOf(parser.value(*option));
        // An empty optional here means the value was given but could not be read as yen.
        if (!*into)
            return usageError(QStringLiteral("--") + option->names().first() + QStringLiteral(" の金額「") +
                              parser.value(*option) + QStringLiteral("」は円の整数ではありません。"));
    }
    // This is empty when --party is not given; the value is kept exactly as typed.
    filter.party = parser.value(party);
    if (parser.isSet(kind)) {
        // Filter kinds are looked up with ledgerKindFromName, which is a different lookup from the
        // kindFromName used by numbering.
        filter.kind = documents::ledgerKindFromName(parser.value(kind));
        if (!filter.kind)
            return usageError(QStringLiteral("書類の種類「") + parser.value(kind) +
                              QStringLiteral("」はありません。"));
    }
    // Both flags were already limited to the actions that use them, so they can be copied as they
    // are.
    command.csv = parser.isSet(csv);
    command.repair = parser.isSet(repair);

    switch (command.action) {
    case LedgerAction::Export:
        command.folder = parser.value(dir);
        // Even "--dir" with an empty value is refused, so export always has a folder to write to.
        if (command.folder.isEmpty())
            return usageError(QStringLiteral("export には --dir で書き出すフォルダーを指定してください。"));
        break;
    case LedgerAction::Summary:
        // Without --by, the by field stays empty.
        if (parser.isSet(by)) {
            const QString period = parser.value(by);
            if (period == QLatin1String("month"))
                command.by = ledger::SalesPeriod::Month;
            else if (period == QLatin1String("year"))
                command.by = ledger::SalesPeriod::Year;
            else
                return usageError(QStringLiteral("--by には month か year を指定してください。"));
        }
        break;
    case LedgerAction::Void: {
        // Void needs exactly one record number after the action name.
        if (words.size() != 1)
            return usageError(QStringLiteral("void には取り消す記録の番号を一つ指定してください。"));
        bool ok = false;
        command.id = words.takeFirst().toLongLong(&ok);
        // "abc" or "1.5" fail toLongLong, and "0" or "-3" fail the lower bound.
        if (!ok || command.id < 1)
            return usageError(QStringLiteral("記録の番号は 1 以上の整数です。"));
        // Trimmed, so a reason made only of spaces counts as missing.
        command.reason = parser.value(reason).trimmed();
        if (command.reason.isEmpty())
            return usageError(QStringLiteral("void には --reason で取り消す理由を指定してください。"));
        break;
    }
    default:
        break;
    }
    // Catches stray words after actions that take none, such as "list extra" or "verify now".
    if (!words.isEmpty())
        return usageError(QStringLiteral("余分な引数があります: ") + words.join(QLatin1Char(' ')));
    return command;
}

// Only the three non-run actions map to an answer. A nullopt result tells the caller to run the
// command.
std::optional<platform::ToolAnswer> answerWithoutRun(const LedgerCommand& command) {
    switch (command.action) {
    case LedgerAction::Help:
        return platform::ToolAnswer{platform::ToolRequest::Help, command.text};
    case LedgerAction::Version:
        return platform::ToolAnswer{platform::ToolRequest::Version, command.text};
    case LedgerAction::UsageError:
        return platform::ToolAnswer{platform::ToolRequest::UsageError, command.text};
    default:
        return std::nullopt;
    }
}

} // namespace ledgertool
