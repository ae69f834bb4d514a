/*
 * Routes encryption and decryption between the authenticated format and the old cipher held in a
 * shared clsCryptFile. encrypt picks the path by the format asked for, and decrypt by the kind
 * that pcfFileKindOf reads from the file's head. Old-format results are judged by isSlipFile,
 * which rereads the output from its start, since the old cipher gives output under any key.
 * Results of the authenticated format arrive as a StrongOutcome and become a PcfOutcome through
 * fromStrong and message.
 */
#include "crypt/PcfCipher.h"

#include "crypt/FileKey.h"
#include "crypt/Secret.h"
#include "crypt/clsCryptFile.h"
#include "files/LegacyConverter.h"
#include "files/SlipFile.h"
#include "files/TextLineReader.h"

#include <QFile>

namespace cipher {

namespace {

PcfOutcome outcome(PcfOutcome::Status status, const QString& reason = QString()) {
    PcfOutcome result;
    result.status = status;
    result.reason = reason;
    return result;
}

// Done and Cancelled carry no reason; every other outcome becomes Failed with the text that
// message gives it.
PcfOutcome fromStrong(StrongOutcome strong) {
    if (strong == StrongOutcome::Done)
        return outcome(PcfOutcome::Status::Done);
    if (strong == StrongOutcome::Cancelled)
        return outcome(PcfOutcome::Status::Cancelled);
    return outcome(PcfOutcome::Status::Failed, PcfCipher::message(strong));
}

// The old cipher under one of its key lengths, into out from its start.
bool legacyRun(clsCryptFile& legacy, bool encrypt, const QString& in, QIODevice& out, const FileKey& key,
               clsCryptFile::PassPhraseKey keyLength) {
    QString passPhrase = key.legacyPassPhrase();
    legacy.setInFile(in);
    legacy.setPassword(passPhrase);
    legacy.setKeyLength(keyLength);
    const bool done = encrypt ? legacy.EncryptInto(out) : legacy.DecryptInto(out);
    // The shared cipher object is put back to an empty pass phrase and the default length, so the
    // next run starts from neither this key nor this length.
    legacy.setPassword(QString());
    legacy.setKeyLength(clsCryptFile::PassPhraseKey::FirstFiveBytes);
    wipe(passPhrase);
    return done;
}

} // namespace

PcfCipher::PcfCipher(clsCryptFile& legacy, SlowWork& work) : legacy_(legacy), work_(&work) {}

QString PcfCipher::message(StrongOutcome outcome) {
    switch (outcome) {
    case StrongOutcome::Done:
    case StrongOutcome::Cancelled:
        return QString();
    case StrongOutcome::InputUnreadable:
        return QStringLiteral("元のファイルを読み込めませんでした。");
    case StrongOutcome::OutputExists:
        return QStringLiteral("書き込み先のファイルが既にあります。");
    case StrongOutcome::OutputUnwritable:
        return QStringLiteral("書き込み先のファイルを書き込めませんでした。");
    case StrongOutcome::WrongKeyOrDamaged:
        return QStringLiteral("暗号キーが正しくないか、暗号ファイルが壊れています。");
    case StrongOutcome::NewerVersion:
        return QStringLiteral(
            "この暗号ファイルは新しい版のペリドの形式で書かれているため、この版では復号できません。");
    case StrongOutcome::NotThisFormat:
        return QStringLiteral("新形式の暗号ファイルではありません。");
    case StrongOutcome::NoMemory:
        return QStringLiteral("暗号キーの計算に必要なメモリーを確保できませんでした。");
    case StrongOutcome::TooCostly:
        return QStringLiteral(
            "この暗号ファイルは暗号キーの計算に上限（4回・1GiB）を超える手間を求めているため、"
            "復号しません。壊れているか、細工されたファイルです。");
    }
    // Reached only by a value outside the listed outcomes.
    return QString();
}

bool PcfCipher::isSlipFile(QIODevice& data) {
    // Each attempt rewinds first, because each reader leaves the position wherever it stopped.
    if (!data.seek(0))
        return false;
    if (files::readSlipData(data).status == files::ReadStatus::Ok)
        return true;
    // The two earliest generations have no tag; the converter knows them by their lines.
    for (files::LegacyGeneration generation :
         {files::LegacyGeneration::Ver1_2, files::LegacyGeneration::Ver3_0_3_1}) {
        if (!data.seek(0))
            return false;
        // The converter is given an empty QString, and only its outcome is used; the converted
        // data is dropped.
        files::TextLineReader reader(data);
        if (files::LegacyConverter::convertFrom(reader, generation, QString()).outcome ==
            files::LegacyConverter::Outcome::Converted)
            return true;
    }
    return false;
}

PcfOutcome PcfCipher::encrypt(PcfFormat format, const QString& in, QIODevice& out, const FileKey& key) {
    if (format == PcfFormat::Legacy) {
        QFile source(in);
        // A source that cannot be opened is not refused here; the old cipher meets it in legacyRun
        // instead.
        if (source.open(QIODevice::ReadOnly) && !isSlipFile(source))
            return outcome(PcfOutcome::Status::Failed,
                           QStringLiteral("旧版互換の形式で暗号化できるのは伝票ファイルだけです。"));
        source.close();
        return legacyRun(legacy_, true, in, out, key, clsCryptFile::PassPhraseKey::FirstFiveBytes)
                   ? outcome(PcfOutcome::Status::Done)
                   : outcome(PcfOutcome::Status::Failed);
    }
    // Without a key the old format wraps a random one with the user's own key
    // pair; the authenticated format has no such layout.
    if (key.isEmpty())
        return outcome(PcfOutcome::Status::Failed,
                       QStringLiteral("新形式では暗号キーか暗号キーファイルが必要です。"));
    // The derived secret is wiped right after use, whatever the outcome.
    QByteArray secret = key.strongSecret();
    const StrongOutcome done = StrongCryptFile::encrypt(in, out, secret, *work_);
    wipe(secret);
    return fromStrong(done);
}

PcfOutcome PcfCipher::decrypt(const QString& in, QFile& out, const FileKey& key) {
    // Nothing here means the file could not be read at all, which differs from a file that is too
    // short or damaged.
    const std::optional<PcfFileKind> kind = pcfFileKindOf(in);
    if (!kind)
        return fromStrong(StrongOutcome::InputUnreadable);
    switch (*kind) {
    case PcfFileKind::Strong: {
        QByteArray secret = key.strongSecret();
        const StrongOutcome done = StrongCryptFile::decrypt(in, out, secret, *work_);
        wipe(secret);
        return fromStrong(done);
    }
    case PcfFileKind::Damaged:
        return outcome(PcfOutcome::Status::Failed,
                       QStringLiteral("暗号ファイルが壊れているか、暗号ファイルではありません。"));
    case PcfFileKind::Legacy:
        break;
    }
    return decryptLegacy(in, out, key);
}

PcfOutcome PcfCipher::decryptLegacy(const QString& in, QFile& out, const FileKey& key) {
    // Only a key from a pass phrase has two lengths; the session key wrapped in a
    // file without one has its own.
    const bool twoLengths = !key.isEmpty();
    for (clsCryptFile::PassPhraseKey keyLength :
         {clsCryptFile::PassPhraseKey::FirstFiveBytes, clsCryptFile::PassPhraseKey::WholeDigest}) {
        // Each attempt starts from an empty output, so noise from the first length cannot trail
        // behind the second length's result.
        if (!out.seek(0) || !out.resize(0))
            return fromStrong(StrongOutcome::OutputUnwritable);
        if (!legacyRun(legacy_, false, in, out, key, keyLength))
            return outcome(PcfOutcome::Status::Failed);
        if (!out.flush())
            return fromStrong(StrongOutcome::OutputUnwritable);
        // For example, a pass phrase key first tries the five-byte length; if that output is no
        // slip file, the whole digest is tried next. An empty key makes only the first attempt.
        if (isSlipFile(out))
            return outcome(PcfOutcome::Status::Done);
        if (!twoLengths)
            break;
    }
    // Noise must not stay where a caller could take it for the slip.
    out.seek(0);
    out.resize(0);
    return outcome(PcfOutcome::Status::NotASlipFile,
                   QStringLiteral("暗号キーが正しくないか、暗号化した伝票ファイルではありません。"));
}

} // namespace cipher
