#pragma once

#include "crypt/PcfFormat.h"
#include "crypt/StrongCryptFile.h"

#include <QString>

namespace platform {
class Prompter;
}

namespace cipher {

class FileKey;
class clsCryptFile;

// Encrypts a file in the format asked for, or decrypts one in the format it has,
// into a new file. Like the old cipher it shows its own error messages ("エラー:"
// and the reason) and leaves the outcome to the caller.
class PcfCipher {
public:
    PcfCipher(platform::Prompter& prompter, clsCryptFile& legacy);

    // True when the whole output was written. The output must not exist yet.
    bool encrypt(PcfFormat format, const QString& in, const QString& out, const FileKey& key);
    bool decrypt(const QString& in, const QString& out, const FileKey& key);

    // The text that explains an outcome of the authenticated format.
    static QString message(StrongOutcome outcome);

private:
    bool finish(StrongOutcome outcome);

    platform::Prompter& prompter_;
    clsCryptFile& legacy_;
};

} // namespace cipher
