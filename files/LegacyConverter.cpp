/*
 * Converts a data file of an older layout into the tagged layout and writes it back over the same
 * path. convert checks the chosen generation, the path and that the file exists, reads the file
 * through convertFrom and then replaces it, showing a message box for each failure and for
 * success. convertFrom reads the line count fixed by the generation, spots a file that already
 * carries the tag, turns the tax fraction into a percent and rebuilds the lines. convertBytes runs
 * the same reading over bytes in memory.
 */
#include "files/LegacyConverter.h"

#include "calc/NumberSyntax.h"
#include "calc/NumberText.h"
#include "files/TextLineFile.h"
#include "platform/Cp932Codec.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"

#include <QBuffer>
#include <cmath>

namespace files {

using platform::MessageIcon;

namespace {

// The first line of every converted file; a source whose first line equals it counts as converted
// already.
const QByteArray kConvertedTag = QByteArrayLiteral("3.02.0000");
// The 1-based line of the legacy layout that holds the tax rate as a fraction.
constexpr int kTaxLine = 41;
const QString kRunError = QStringLiteral("実行エラー");
const QString kNotFound = QStringLiteral("ファイルが見つかりません");

const QString kInvalidSource =
    QStringLiteral("次の理由のためファイルの変換は失敗しました : \n\n"
                   "変換元として指定されているファイルは不正なファイルです。\n\n"
                   "次の事項を確認して下さい。\n"
                   "１．変換元のファイルは本当にペリドで作成されたファイルですか？\n"
                   "２．変換元ファイルの種類の選択は正しいですか？\n"
                   "３．データファイルを自分で編集したりしたことはありませんか？\n\n"
                   "いずれの項目にも当てはまらない場合はファイルが破損していると考えられます。");

} // namespace

LegacyConverter::LegacyConverter(platform::Prompter& prompter) : prompter_(prompter) {}

int LegacyConverter::lineCount(LegacyGeneration generation) {
    // Ver1_2 files have 54 lines, and the other generation has 55.
    return generation == LegacyGeneration::Ver1_2 ? 54 : 55;
}

QString LegacyConverter::printForm(double value) {
    // Zero and non-finite values print as " 0 ".
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral(" 0 ");
    QString plain = calc::plainNumberText(std::fabs(value));
    // A zero before the point is dropped, a sign or a space goes in front and a space after: -0.5
    // with plain text 0.5 gives "-.5 ", and a plain text of 8 gives " 8 ".
    if (plain.startsWith(QLatin1String("0.")))
        plain.remove(0, 1);
    return (value < 0 ? QLatin1Char('-') : QLatin1Char(' ')) + plain + QLatin1Char(' ');
}

LegacyConverter::Conversion LegacyConverter::convertBytes(const QByteArray& source,
                                                          LegacyGeneration generation, const QString& path,
                                                          qint64 maxBytes) {
    // The copy lets QBuffer wrap a non-const array, and the reader keeps the same maxBytes limit
    // as for files.
    QByteArray data = source;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    TextLineReader reader(buffer, maxBytes);
    return convertFrom(reader, generation, path);
}

LegacyConverter::Conversion LegacyConverter::convertFrom(TextLineReader& source, LegacyGeneration generation,
                                                         const QString& path) {
    Conversion result;
    const int count = lineCount(generation);
    QList<QByteArray> lines;
    // Up to count + 1 lines are read, so a file longer than its layout shows as a count mismatch
    // rather than being cut to size.
    while (lines.size() <= count) {
        std::optional<QByteArray> line = source.next();
        if (!line)
            break;
        lines.append(std::move(*line));
        // The tag test runs once two lines are in, and a match ends the reading there.
        if (lines.size() == 2 && lines.first() == kConvertedTag) {
            result.outcome = Outcome::AlreadyConverted;
            return result;
        }
    }
    // A read failure is reported before the count test, so a broken read is not treated as a file
    // of the wrong length.
    if (source.stop() == TextLineReader::Stop::Failed) {
        result.outcome = Outcome::Unreadable;
        result.error = source.error();
        return result;
    }
    // A wrong count, or input over maxBytes, returns the result with no outcome set here.
    if (lines.size() != count || source.stop() == TextLineReader::Stop::TooLarge)
        return result;

    const std::optional<double> fraction =
        calc::parseNumber(platform::Cp932Codec::decode(lines.at(kTaxLine - 1)));
    if (!fraction)
        return result;
    // A fraction of 0.08 gives 8, which printForm writes as the new tax line.
    const double percent = *fraction * 100;
    if (!std::isfinite(percent))
        return result;

    // Legacy line k is line k+1 of the tagged layout, but for the tax rate, the
    // path and the issuer block, which the old files did not have.
    QList<QByteArray> out;
    out.reserve(59);
    out.append(kConvertedTag);
    out.append(lines.mid(0, 40));
    out.append(printForm(percent).toLatin1());
    out.append(lines.mid(41, 4));
    out.append(TextLineFile::lineOf(path));
    out.append(lines.mid(46, 8));
    // A Ver1_2 file has no 55th line, so an empty line keeps the count at 59.
    out.append(count == 55 ? lines.at(54) : QByteArray());
    for (int i = 0; i < 3; ++i)
        out.append(QByteArray());

    result.outcome = Outcome::Converted;
    result.bytes = TextLineFile::join(out);
    return result;
}

bool LegacyConverter::convert(std::optional<LegacyGeneration> generation, const QString& path,
                              qint64 maxBytes) {
    if (!generation) {
        prompter_.tell(QStringLiteral("次のエラーのため変換は中断されました :\n\n"
                                      "変換元ファイルを作成したバージョンが選択されていません。"),
                       MessageIcon::Error, kRunError);
        return false;
    }
    // Only the wording of the messages below depends on this.
    const bool firstSeries = *generation == LegacyGeneration::Ver1_2;

    if (path.isEmpty()) {
        prompter_.tell(firstSeries ? QStringLiteral("変換元ファイルが指定されていません。")
                                   : QStringLiteral("次のエラーにより変換は中断されました :\n\n"
                                                    "変換元ファイルが指定されていません。"),
                       MessageIcon::Warning, kRunError);
        return false;
    }

    if (!platform::fileExists(path)) {
        prompter_.tell(firstSeries
                           ? QStringLiteral("ファイル(") + path +
                                 QStringLiteral(")は存在しません。パスが正しいか確認してください。")
                           : QStringLiteral("次のエラーにより変換は中断されました :\n\n"
                                            "変換元として指定されたファイル(") +
                                 path + QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                       MessageIcon::Error, kNotFound);
        return false;
    }

    // Shared by a failed open and a failed read, and always returns false.
    const auto unreadable = [this, &path](const QString& error) {
        prompter_.tell(QStringLiteral("ファイル ") + path + QStringLiteral(" を読み込めませんでした。\n") +
                           error,
                       MessageIcon::Error, kRunError);
        return false;
    };
    QString openError;
    std::optional<TextLineReader> source = TextLineReader::open(path, openError, maxBytes);
    if (!source)
        return unreadable(openError);
    const Conversion conversion = convertFrom(*source, *generation, path);
    source.reset(); // closed before the file is replaced
    // Every outcome except Converted stops here with its own message and returns false.
    switch (conversion.outcome) {
    case Outcome::Unreadable:
        return unreadable(conversion.error);
    case Outcome::AlreadyConverted:
        prompter_.tell(
            QStringLiteral("次の理由のためファイルの変換は失敗しました :\n\n"
                           "変換元として指定されたファイルはペリドバージョンVer.3.02で作成/更新された"
                           "ファイルか又は既にVer.3.02形式に変換されています。"),
            MessageIcon::Error, kRunError);
        return false;
    case Outcome::InvalidSource:
        prompter_.tell(kInvalidSource, MessageIcon::Error);
        return false;
    case Outcome::Converted:
        break;
    }

    // An empty string means the file was replaced. Otherwise the message tells the user the file
    // was left as it was before conversion.
    const QString error = TextLineFile::replace(path, conversion.bytes);
    if (!error.isEmpty()) {
        prompter_.tell(QStringLiteral("ファイル ") + path +
                           QStringLiteral(" を書き換えられなかったため、変換前のまま残しました。\n") + error,
                       MessageIcon::Error, kRunError);
        return false;
    }

    prompter_.tell(QStringLiteral("ファイル　") + path +
                       QStringLiteral("　は正常にVer.3.02形式に変換されました"),
                   MessageIcon::Information, QStringLiteral("変換完了"));
    return true;
}

} // namespace files
