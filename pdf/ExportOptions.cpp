/*
 * Defines perido-pdf's command line and turns the arguments into a CommandLine. parseCommandLine
 * declares the options on a ToolOptionParser and lets it answer help, version and parse errors. It
 * then fills ExportOptions and checks how output, output-dir and combine go together. Every answer
 * other than Run travels back through answered, carrying its status and text; only a full pass
 * sets the status to Run. pdfPathFor separately names each slip's PDF.
 */
#include "pdf/ExportOptions.h"

#include "slip/AppVersion.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>

namespace pdf {

using documents::DocumentKind;

namespace {

// Lists every kind as "previewName (asciiName)", joined with 、, for the help text and for the
// unknown-kind message.
QString kindList() {
    QStringList names;
    for (DocumentKind kind : documents::kAllDocumentKinds)
        names << documents::kindInfo(kind).previewName + QStringLiteral(" (") + documents::asciiName(kind) +
                     QLatin1Char(')');
    return names.join(QStringLiteral("、"));
}

// The parser's request is copied as the status, since CommandLineStatus is its type; the answer's
// text goes along with it.
CommandLine answered(const platform::ToolAnswer& answer) {
    CommandLine result;
    result.status = answer.request;
    result.text = answer.text;
    return result;
}

} // namespace

// completeBaseName drops only the last suffix, so a.b.prf becomes a.b.pdf. Without an output
// folder, the slip's path up to and including its last slash is kept as typed. A bare name has no
// slash: lastIndexOf gives -1, plus 1 is 0, so the prefix is empty and the PDF lands in the
// current folder.
QString pdfPathFor(const QString& slipPath, const QString& outputDir) {
    const QFileInfo slip(slipPath);
    const QString name = slip.completeBaseName() + QStringLiteral(".pdf");
    // Beside the slip, in the slip's own spelling of its folder.
    if (outputDir.isEmpty())
        return slipPath.left(slipPath.lastIndexOf(QLatin1Char('/')) + 1) + name;
    return QDir(outputDir).filePath(name);
}

CommandLine parseCommandLine(const QStringList& arguments) {
    platform::ToolOptionParser tool(QStringLiteral("perido-pdf"), slip::versionText());
    const auto usageError = [&tool](const QString& message) { return answered(tool.usageError(message)); };
    QCommandLineParser& parser = tool.parser();
    parser.setApplicationDescription(QStringLiteral(
        "伝票データファイルの書類を、印刷と同じレイアウトで PDF に書き出します。\n"
        "ディスプレイもプリンターも使いません。\n"
        "書き出した PDF は発行した書類として発行履歴に記録されます（--no-record で記録しない）。\n"
        "伝票番号が空の伝票は、書類の種類に番号の形式があれば次の番号を振って書き出し、伝票ファイルにも\n"
        "その番号を書き込みます（--no-number で振らない）。番号を振れないとき、その伝票は書き出しません。\n"
        "終了コード: 0 すべて書き出して記録した、1 書き出せなかった伝票がある、"
        "または発行履歴に記録できなかった（PDF は書き出してあります）か、振った番号を伝票ファイルに"
        "書き込めなかった、2 使い方の誤り。"));
    // The default is the invoice's preview name, so an absent --document goes through the same
    // kindFromName lookup as a typed one.
    const QCommandLineOption document(
        {QStringLiteral("d"), QStringLiteral("document")},
        QStringLiteral("書き出す書類: ") + kindList() + QStringLiteral("。既定は請求書。"),
        QStringLiteral("種類"), documents::kindInfo(DocumentKind::Invoice).previewName);
    const QCommandLineOption output(
        {QStringLiteral("o"), QStringLiteral("output")},
        QStringLiteral("PDF の出力先ファイル。伝票ファイルが一つのとき、または --combine のとき。"),
        QStringLiteral("ファイル"));
    const QCommandLineOption outputDir(
        {QStringLiteral("O"), QStringLiteral("output-dir")},
        QStringLiteral(
            "PDF を書き出すフォルダー。既定は伝票ファイルと同じフォルダー（伝票.prf → 伝票.pdf）。"),
        QStringLiteral("フォルダー"));
    const QCommandLineOption combine(
        {QStringLiteral("c"), QStringLiteral("combine")},
        QStringLiteral("すべての伝票を一つの PDF にまとめる（一伝票一ページ、--output "
                       "で出力先を指定）。"));
    const QCommandLineOption yes(
        {QStringLiteral("y"), QStringLiteral("yes")},
        QStringLiteral("印刷前の確認（月日、税率、１千兆円以上の金額、入金・出金伝票の6行目以降）に"
                       "すべて「はい」と答える。指定しないと、確認が必要な伝票はエラーになります。"));
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("既にある PDF を置き換える。"));
    const QCommandLineOption rules(
        {QStringLiteral("r"), QStringLiteral("rules")},
        QStringLiteral("この実行で使う税制: seed（従来どおり: 印紙税は3万円から、登録番号なし）、"
                       "current（現行: 印紙税は5万円から、登録番号と税率ごとの内訳を印字）。"
                       "既定はペリドの「現行の税制で作成する」の設定。"),
        QStringLiteral("税制"));
    const QCommandLineOption noRecord(
        QStringLiteral("no-record"),
        QStringLiteral("下書き: 書き出す PDF を発行履歴に記録しない。発行した書類として残らないため、"
                       "相手に渡す書類には使わないでください。"));
    const QCommandLineOption noNumber(
        QStringLiteral("no-number"),
        QStringLiteral(
            "伝票番号が空の伝票に、書類の種類の番号の形式（perido-ledger numbering）による次の番号を"
            "振らない。番号は、記録する書類に振られて伝票ファイルにも書き込まれます。"
            "--no-record の下書きには振りません。"));
    for (const QCommandLineOption& option :
         {document, output, outputDir, combine, yes, force, rules, noRecord, noNumber})
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("伝票ファイル"),
                                 QStringLiteral("書き出す伝票データファイル（.prf）。"),
                                 QStringLiteral("伝票ファイル.prf…"));

    // Any answer other than Run, whether help, version or a parse error, returns here before the
    // options are read.
    if (const platform::ToolAnswer answer = tool.parse(arguments); answer.request != CommandLineStatus::Run)
        return answered(answer);

    CommandLine result;

    ExportOptions& options = result.options;
    const QString kindName = parser.value(document);
    const std::optional<DocumentKind> kind = kindFromName(kindName);
    if (!kind)
        return usageError(QStringLiteral("書類の種類「") + kindName + QStringLiteral("」はありません。") +
                          kindList() + QStringLiteral(" のいずれかを指定してください。"));
    options.kind = *kind;
    options.output = parser.value(output);
    options.outputDir = parser.value(outputDir);
    options.combine = parser.isSet(combine);
    options.answerYes = parser.isSet(yes);
    options.force = parser.isSet(force);
    options.record = !parser.isSet(noRecord);
    options.number = !parser.isSet(noNumber);
    options.slips = parser.positionalArguments();
    // Without --rules, options.rules keeps whatever value ExportOptions starts with. The names are
    // compared case-insensitively, so SEED and Current are both accepted.
    if (parser.isSet(rules)) {
        const QString name = parser.value(rules);
        if (name.compare(QLatin1String("seed"), Qt::CaseInsensitive) == 0)
            options.rules = slip::TaxRules::Seed;
        else if (name.compare(QLatin1String("current"), Qt::CaseInsensitive) == 0)
            options.rules = slip::TaxRules::Current;
        else
            return usageError(QStringLiteral("--rules には seed か current を指定してください（「") + name +
                              QStringLiteral("」は指定できません）。"));
    }

    // These checks run in order, and the first one that fails gives the message. For example,
    // --combine with two slips and no --output is refused for the missing output.
    if (options.slips.isEmpty())
        return usageError(QStringLiteral("伝票ファイルを指定してください。"));
    // An option given with an empty value, such as -o "", counts as set; it is refused here
    // instead of being treated as absent.
    if (parser.isSet(output) && options.output.isEmpty())
        return usageError(QStringLiteral("--output に出力先ファイルを指定してください。"));
    if (parser.isSet(outputDir) && options.outputDir.isEmpty())
        return usageError(QStringLiteral("--output-dir に出力先フォルダーを指定してください。"));
    if (!options.output.isEmpty() && !options.outputDir.isEmpty())
        return usageError(QStringLiteral("--output と --output-dir は同時に指定できません。"));
    if (options.combine && options.output.isEmpty())
        return usageError(
            QStringLiteral("--combine では --output でまとめた PDF の出力先を指定してください。"));
    // Without --combine, --output names a single file, so it is allowed only with one slip; -o
    // out.pdf a.prf b.prf is refused.
    if (!options.output.isEmpty() && !options.combine && options.slips.size() > 1)
        return usageError(
            QStringLiteral("--output は伝票ファイルが一つのときだけ指定できます。複数の伝票には "
                           "--output-dir か --combine を使ってください。"));
    result.status = CommandLineStatus::Run;
    return result;
}

} // namespace pdf
