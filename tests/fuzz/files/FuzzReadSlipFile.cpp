// Slip files as they come from disk: any bytes must give one of the reader's
// results, and the legacy conversion's read-and-count must refuse or convert
// without fault.
#include "files/LegacyConverter.h"
#include "files/SlipFile.h"

#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    static QTemporaryFile* file = [] {
        auto* f = new QTemporaryFile;
        if (!f->open())
            std::abort();
        return f;
    }();
    file->resize(0);
    file->seek(0);
    file->write(bytes);
    file->flush();

    const files::ReadSlipResult read = files::readSlipFile(file->fileName());
    if (read.status == files::ReadStatus::Unreadable)
        std::abort();
    if (read.status == files::ReadStatus::Ok) {
        // Whatever was accepted writes back into a file of the current layout that reads the same.
        slip::Slip slip;
        files::applyToSlip(read.content, slip);
        const files::ReadSlipResult again =
            files::parseSlipFile(files::slipFileBytes(QStringLiteral("x"), slip));
        if (again.status != files::ReadStatus::Ok || again.content.tax1 != read.content.tax1 ||
            again.content.checks != read.content.checks)
            std::abort();
    }

    for (files::LegacyGeneration generation :
         {files::LegacyGeneration::Ver1_2, files::LegacyGeneration::Ver3_0_3_1}) {
        const files::LegacyConverter::Conversion conversion =
            files::LegacyConverter::convertBytes(bytes, generation, QStringLiteral("/tmp/a.prf"));
        if (conversion.outcome == files::LegacyConverter::Outcome::Converted &&
            files::parseSlipFile(conversion.bytes).status != files::ReadStatus::Ok)
            std::abort();
    }
    return 0;
}
