#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace platform {
class FileDialogs;
class Prompter;
} // namespace platform

namespace cipher {

class clsCryptFile;

// The file dialogs' filter for key files.
inline const QString kKeyFileFilter = QStringLiteral("キーファイル（*.pkf)|*.pkf");

// Makes a key file: the text of many random draws, encrypted under a one-time
// pass phrase that is thrown away, saved where the user chooses.
class KeyFileGenerator {
public:
    static constexpr int kMaxLoops = 10000;
    // One draw in [0, 1) of single precision; nothing when no randomness could be had.
    using Draw = std::function<std::optional<float>()>;

    // Draws come from a cryptographically secure generator unless a test gives its own.
    KeyFileGenerator(platform::Prompter& prompter, platform::FileDialogs& dialogs, clsCryptFile& cCrypt,
                     QString windowCaption, Draw draw = Draw());

    // The generation run of the start button, for the loop count as typed.
    void generate(const QString& loopText);

    // A draw's text: seven significant digits, as single-precision numbers print.
    static QByteArray drawText(float value);

private:
    std::optional<QByteArray> oneTimePassPhrase();
    bool encryptInto(const QString& textFile, const QString& keyFile);

    platform::Prompter& prompter_;
    platform::FileDialogs& dialogs_;
    clsCryptFile& cCrypt_;
    QString caption_;
    Draw draw_;
};

} // namespace cipher
