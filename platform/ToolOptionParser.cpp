/*
 * Builds the shared help and version handling on QCommandLineParser, turns the arguments into one
 * ToolAnswer, and writes any answer other than Run to its stream with its exit code. A tool's own
 * option checks can report through usageError in the same form.
 */
#include "platform/ToolOptionParser.h"

#include "platform/StandardStream.h"

namespace platform {

ToolOptionParser::ToolOptionParser(const QString& toolName, const QString& versionText,
                                   const QString& helpText)
    : toolName_(toolName), versionText_(versionText), helpText_(helpText),
      // The parser's own help option speaks English and offers Qt's options besides.
      help_({QStringLiteral("h"), QStringLiteral("?"), QStringLiteral("help")},
            QStringLiteral("この説明を表示する。")),
      version_(QStringLiteral("version")) {
    parser_.addOption(help_);
    // The placeholder from the initializer list is replaced by the option actually registered, so
    // that isSet(version_) checks that option.
    version_ = parser_.addVersionOption();
}

ToolAnswer ToolOptionParser::parse(const QStringList& arguments) {
    if (!parser_.parse(arguments))
        return usageError(parser_.errorText());
    // Help wins over version when both are given.
    if (parser_.isSet(help_))
        return {ToolRequest::Help, helpText_.isEmpty() ? parser_.helpText() : helpText_};
    if (parser_.isSet(version_))
        return {ToolRequest::Version, toolName_ + QLatin1Char(' ') + versionText_ + QLatin1Char('\n')};
    return {ToolRequest::Run, QString()};
}

ToolAnswer ToolOptionParser::usageError(const QString& message) const {
    return {ToolRequest::UsageError,
            QStringLiteral("%1: %2\n詳しくは %1 --help を参照してください。").arg(toolName_, message)};
}

int writeToolAnswer(const QString& toolName, const ToolAnswer& answer, StandardStream& out,
                    StandardStream& err, const ToolExitCodes& codes) {
    // A usage error goes to standard error whether or not that write succeeds; the exit code is
    // still the usage code.
    if (answer.request == ToolRequest::UsageError) {
        err.write((answer.text + QLatin1Char('\n')).toUtf8());
        return codes.usage;
    }
    if (!out.write(answer.text.toUtf8())) {
        err.write(
            QStringLiteral("%1: 標準出力に書き込めません（%2）\n").arg(toolName, out.reason()).toUtf8());
        return codes.failed;
    }
    return codes.done;
}

} // namespace platform
