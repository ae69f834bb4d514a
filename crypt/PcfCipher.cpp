#include "crypt/PcfCipher.h"

#include "crypt/FileKey.h"
#include "crypt/clsCryptFile.h"
#include "platform/Prompter.h"

namespace cipher {

PcfCipher::PcfCipher(platform::Prompter& prompter, clsCryptFile& legacy)
    : prompter_(prompter), legacy_(legacy) {}

QString PcfCipher::message(StrongOutcome outcome) {
    switch (outcome) {
    case StrongOutcome::Done:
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
    }
    return QString();
}

bool PcfCipher::finish(StrongOutcome outcome) {
    if (outcome == StrongOutcome::Done)
        return true;
    prompter_.tell(QStringLiteral("エラー:\n\n") + message(outcome), platform::MessageIcon::Error);
    return false;
}

bool PcfCipher::encrypt(PcfFormat format, const QString& in, const QString& out, const FileKey& key) {
    if (format == PcfFormat::Legacy) {
        legacy_.setInFile(in);
        legacy_.setOutFile(out);
        legacy_.setPassword(key.legacyPassPhrase());
        const bool done = legacy_.Encrypt();
        legacy_.setPassword(QString());
        return done;
    }
    // Without a key the old format wraps a random one with the user's own key
    // pair; the authenticated format has no such layout.
    if (key.isEmpty()) {
        prompter_.tell(QStringLiteral("エラー:\n\n新形式では暗号キーか暗号キーファイルが必要です。"),
                       platform::MessageIcon::Error);
        return false;
    }
    return finish(StrongCryptFile::encrypt(in, out, key.strongSecret()));
}

bool PcfCipher::decrypt(const QString& in, const QString& out, const FileKey& key) {
    if (pcfFormatOf(in) == PcfFormat::Strong)
        return finish(StrongCryptFile::decrypt(in, out, key.strongSecret()));
    legacy_.setInFile(in);
    legacy_.setOutFile(out);
    legacy_.setPassword(key.legacyPassPhrase());
    const bool done = legacy_.Decrypt();
    legacy_.setPassword(QString());
    return done;
}

} // namespace cipher
