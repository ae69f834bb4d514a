/*
 * Turns perido-crypt's arguments into a CommandLine. The options and three positional arguments
 * are described to the QCommandLineParser owned by platform::ToolOptionParser, which first handles
 * help, version and its own parse errors; run-time checks of the command, paths, format and key
 * options follow. Each failing check returns a usage error built by the same tool, so text and
 * status come from one place. The status becomes Run only after every check passes, and the
 * options are meaningful only then.
 */
#include "crypttool/ToolOptions.h"

#include "slip/AppVersion.h"

#include <QCommandLineParser>

namespace crypttool {

namespace {

// Only status and text are copied; the options stay at their defaults.
CommandLine answered(const platform::ToolAnswer& answer) {
    CommandLine result;
    result.status = answer.request;
    result.text = answer.text;
    return result;
}

} // namespace

CommandLine parseCommandLine(const QStringList& arguments) {
    platform::ToolOptionParser tool(QStringLiteral("perido-crypt"), slip::versionText());
    const auto usageError = [&tool](const QString& message) { return answered(tool.usageError(message)); };
    QCommandLineParser& parser = tool.parser();
    parser.setApplicationDescription(QStringLiteral(
        "ファイルを暗号化して暗号ファイル（.pcf）に、または暗号ファイルを復号して元のファイルにします。\n"
        "暗号キーはパスフレーズのファイル、ファイル記述子、またはキーファイル（.pkf）で渡します。\n"
        "出力は全部書けたときだけ現れます。暗号化の暗号キーは5文字以上必要です。\n"
        "終了コード: 0 成功、1 ファイルの失敗（暗号キーの誤り、改ざん、読み書きできない）、2 "
        "使い方の誤り。"));
    const QCommandLineOption format(
        QStringLiteral("format"),
        QStringLiteral("暗号化の形式: strong（新形式、既定。改ざんと誤ったキーを検出します）または legacy"
                       "（旧版互換。以前のペリドでも開けますが、保護は弱く、改ざんも検出しません）。"
                       "復号では形式はファイルから判別し、指定するとその形式のファイルだけを受け付けます。"),
        QStringLiteral("形式"));
    const QCommandLineOption passFile(QStringLiteral("pass-file"),
                                      QStringLiteral("パスフレーズを書いたファイル（UTF-8、最初の行）。"
                                                     "名前付きパイプも可。"),
                                      QStringLiteral("ファイル"));
    const QCommandLineOption passFd(
        QStringLiteral("pass-fd"),
        QStringLiteral("パスフレーズを読むファイル記述子（最初の行）。0 は標準入力。"),
        QStringLiteral("番号"));
    const QCommandLineOption keyFile(
        QStringLiteral("key-file"),
        QStringLiteral("暗号キーファイル（.pkf）。最初の項目が暗号キーになります。"),
        QStringLiteral("ファイル"));
    const QCommandLineOption force({QStringLiteral("f"), QStringLiteral("force")},
                                   QStringLiteral("既にある出力ファイルを置き換える。"));
    for (const QCommandLineOption& option : {format, passFile, passFd, keyFile, force})
        parser.addOption(option);
    parser.addPositionalArgument(QStringLiteral("コマンド"),
                                 QStringLiteral("encrypt（暗号化）または decrypt（復号）。"),
                                 QStringLiteral("encrypt|decrypt"));
    parser.addPositionalArgument(QStringLiteral("入力"), QStringLiteral("読むファイル。"));
    parser.addPositionalArgument(QStringLiteral("出力"), QStringLiteral("書くファイル。"));

    // Help, version and the parser's own errors return here with the parser's text.
    if (const platform::ToolAnswer answer = tool.parse(arguments); answer.request != CommandLineStatus::Run)
        return answered(answer);

    CommandLine result;

    ToolOptions& options = result.options;
    const QStringList positional = parser.positionalArguments();
    // The command, input and output are all required; fewer or more is a usage error.
    if (positional.size() != 3)
        return usageError(
            QStringLiteral("encrypt か decrypt と、入力ファイル、出力ファイルを指定してください。"));
    if (positional[0] == QStringLiteral("encrypt"))
        options.command = Command::Encrypt;
    else if (positional[0] == QStringLiteral("decrypt"))
        options.command = Command::Decrypt;
    else
        return usageError(QStringLiteral("コマンド「") + positional[0] +
                          QStringLiteral("」はありません。encrypt か decrypt を指定してください。"));
    options.input = positional[1];
    options.output = positional[2];
    // An empty argument passes the parser but names no file.
    if (options.input.isEmpty() || options.output.isEmpty())
        return usageError(QStringLiteral("入力ファイルと出力ファイルを指定してください。"));

    // Without --format the value stays empty: decryption then accepts either format.
    if (parser.isSet(format)) {
        const QString name = parser.value(format);
        if (name == QStringLiteral("strong"))
            options.format = cipher::PcfFormat::Strong;
        else if (name == QStringLiteral("legacy"))
            options.format = cipher::PcfFormat::Legacy;
        else
            return usageError(QStringLiteral("形式「") + name +
                              QStringLiteral("」はありません。strong か legacy を指定してください。"));
    }

    // Exactly one key, given once.
    if (parser.values(passFile).size() + parser.values(passFd).size() + parser.values(keyFile).size() != 1)
        return usageError(
            QStringLiteral("暗号キーは --pass-file、--pass-fd、--key-file のどれか一つで指定してください。"));
    // toInt rejects text such as "3x" and values outside int; negative numbers parse but are
    // refused, so passFd is 0 or more on success.
    if (parser.isSet(passFd)) {
        bool number = false;
        options.passFd = parser.value(passFd).toInt(&number);
        if (!number || options.passFd < 0)
            return usageError(
                QStringLiteral("--pass-fd にはファイル記述子の番号（0 以上の整数）を指定してください。"));
        options.keySource = KeySource::PassFd;
    } else {
        // The count above leaves exactly one of --pass-file and --key-file set here; an empty
        // value such as --pass-file= is still refused.
        options.keySource = parser.isSet(passFile) ? KeySource::PassFile : KeySource::KeyFile;
        options.keyPath = parser.value(parser.isSet(passFile) ? passFile : keyFile);
        if (options.keyPath.isEmpty())
            return usageError(QStringLiteral(
                "暗号キーは --pass-file、--pass-fd、--key-file のどれか一つで指定してください。"));
    }
    // --force is passed on to both checks of the output target.
    options.force = parser.isSet(force);
    result.status = CommandLineStatus::Run;
    return result;
}

} // namespace crypttool
