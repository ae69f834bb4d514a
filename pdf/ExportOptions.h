#pragma once

#include "documents/DocumentKind.h"
#include "platform/ToolOptionParser.h"
#include "slip/TaxRules.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace pdf {

// What one run of perido-pdf is asked to do.
struct ExportOptions {
    documents::DocumentKind kind = documents::DocumentKind::Invoice;
    QString output;    // one PDF: the only slip's, or the combined one
    QString outputDir; // else each slip's PDF goes here; empty: beside its slip file
    bool combine = false;
    bool answerYes = false;
    bool force = false;
    // Each PDF written is kept in the ledger of issued documents; off for drafts.
    bool record = true;
    // A slip without 伝票番号 takes the next number of the kind's pattern (recording only).
    bool number = true;
    // The tax rules for this run; none: the stored choice.
    std::optional<slip::TaxRules> rules;
    QStringList slips;
};

using CommandLineStatus = platform::ToolRequest;

struct CommandLine {
    CommandLineStatus status = CommandLineStatus::UsageError;
    ExportOptions options;
    // The help or version text for standard output, or the usage error for standard error.
    QString text;
};

// The program's arguments, its own name first.
CommandLine parseCommandLine(const QStringList& arguments);

using documents::asciiName;
using documents::kindFromName;

// SLIP.prf → SLIP.pdf, beside the slip or in the given folder.
QString pdfPathFor(const QString& slipPath, const QString& outputDir);

} // namespace pdf
