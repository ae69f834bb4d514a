#pragma once

#include "crypt/PcfFormat.h"
#include "crypt/SlowWork.h"
#include "crypt/StrongCryptFile.h"

#include <QString>

class QFile;
class QIODevice;

namespace cipher {

class FileKey;
class clsCryptFile;

// How an encryption or a decryption ended.
struct PcfOutcome {
    enum class Status {
        Done,
        Failed,       // reason says why; empty when the old cipher showed its own message
        NotASlipFile, // an old-format file that decrypts to no slip file under either key
        Cancelled,    // by the user, while the key was derived
    };
    Status status = Status::Failed;
    QString reason;
    bool ok() const { return status == Status::Done; }
};

// Encrypts a file in the format asked for, or decrypts one in the format it has,
// into an output the caller places: the one path of the encrypt and decrypt
// windows and of perido-crypt.
class PcfCipher {
public:
    explicit PcfCipher(clsCryptFile& legacy, SlowWork& work = SlowWork::here());
    void setSlowWork(SlowWork& work) { work_ = &work; }

    // The old format holds only slip files: no other file could be told apart from
    // noise when it is decrypted again.
    PcfOutcome encrypt(PcfFormat format, const QString& in, QIODevice& out, const FileKey& key);
    // The authenticated format checks its key and every byte itself. A file of the
    // old format decrypts under any key, so its result counts only when it is a slip
    // file: first under the 40-bit key that this program and the earlier builds
    // write, then under the 128-bit key of other cipher services. Anything else
    // leaves out empty. A file that is neither format is refused as damaged.
    PcfOutcome decrypt(const QString& in, QFile& out, const FileKey& key);

    // The text that explains an outcome of the authenticated format.
    static QString message(StrongOutcome outcome);
    // Whether the data from its start is a slip data file of any layout this
    // program reads or converts.
    static bool isSlipFile(QIODevice& data);

private:
    PcfOutcome decryptLegacy(const QString& in, QFile& out, const FileKey& key);

    clsCryptFile& legacy_;
    SlowWork* work_;
};

} // namespace cipher
