#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace platform {

class StandardStream;

// What a tool's command line asks for: a run, or an answer without one.
enum class ToolRequest { Run, Help, Version, UsageError };

struct ToolAnswer {
    ToolRequest request = ToolRequest::Run;
    // The help or version text for standard output, or the usage error for standard error.
    QString text;
};

// A command-line tool's exit codes for the answers without a run.
struct ToolExitCodes {
    int done = 0;
    int failed = 1; // the answer could not be written
    int usage = 2;
};

// The option parser of the command-line tools: the help (-h, -?, --help) and version
// (-v, --version) options, their answers and the form of a usage error, the same for
// every tool. The tool adds its own options to parser() and checks them after parse().
class ToolOptionParser {
public:
    // The tool's name opens its version line and its usage errors. helpText is the
    // tool's own help; empty, the help is the parser's, built from the options added.
    ToolOptionParser(const QString& toolName, const QString& versionText,
                     const QString& helpText = QString());

    QCommandLineParser& parser() { return parser_; }

    // The program's arguments, its own name first. Help and version answer before any
    // check of the tool's own options; Run means the tool checks them and runs.
    ToolAnswer parse(const QStringList& arguments);
    // "TOOL: message" and where to read more, for standard error.
    ToolAnswer usageError(const QString& message) const;

private:
    QString toolName_;
    QString versionText_;
    QString helpText_;
    QCommandLineParser parser_;
    QCommandLineOption help_;
    QCommandLineOption version_;
};

// Writes an answer other than Run where it goes and gives the tool's exit code: help and
// version to standard output (failed when they do not all arrive, saying why on
// standard error), a usage error to standard error.
int writeToolAnswer(const QString& toolName, const ToolAnswer& answer, StandardStream& out,
                    StandardStream& err, const ToolExitCodes& codes);

} // namespace platform
