#pragma once

#include "crypt/PcfFormat.h"
#include "platform/ToolOptionParser.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace crypttool {

enum class Command { Encrypt, Decrypt };
// Where the key comes from; never the command line, which every user of the
// machine can read in the process list.
enum class KeySource { PassFile, PassFd, KeyFile };

// What one run of perido-crypt is asked to do.
struct ToolOptions {
    Command command = Command::Encrypt;
    // Encrypt: the format to write. Decrypt: when given, the only format accepted.
    std::optional<cipher::PcfFormat> format;
    KeySource keySource = KeySource::PassFile;
    QString keyPath; // --pass-file or --key-file
    int passFd = -1;
    bool force = false;
    QString input;
    QString output;
};

using CommandLineStatus = platform::ToolRequest;

struct CommandLine {
    CommandLineStatus status = CommandLineStatus::UsageError;
    ToolOptions options;
    // The help or version text for standard output, or the usage error for standard error.
    QString text;
};

// The program's arguments, its own name first.
CommandLine parseCommandLine(const QStringList& arguments);

} // namespace crypttool
