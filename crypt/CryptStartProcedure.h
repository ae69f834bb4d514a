#pragma once

#include "crypt/PcfCipher.h"
#include "crypt/PcfFormat.h"

#include <QString>

namespace platform {
class Prompter;
}

namespace cipher {

class clsCryptFile;

enum class CryptDirection { Encrypt, Decrypt };

// What the encrypt or decrypt window holds when its start button is pressed.
struct CryptRequest {
    QString source;            // Text1
    QString destination;       // Text2
    bool keyFileMode = false;  // file selected rather than pass
    QString passPhrase;        // key1
    QString keyFile;           // keyfile
    bool deleteSource = false; // Check1
    // Encrypt only: the format to write; decryption reads the format of the file.
    // The encrypt window always passes the user's choice, the new format unless
    // the user picked the old one; left alone, the procedure writes what it always wrote.
    PcfFormat format = PcfFormat::Legacy;
};

// The start procedure of the encrypt and decrypt windows: checks the request,
// asks for confirmation and before replacing the destination, runs the cipher
// and deletes the source only after it succeeded.
class CryptStartProcedure {
public:
    CryptStartProcedure(CryptDirection direction, platform::Prompter& prompter, clsCryptFile& cCrypt,
                        QString windowCaption);

    // True when the run reached the cipher (the window then clears key1).
    bool run(const CryptRequest& request);

    // The confirmation's text; lines end with LF, one with CR.
    QString confirmation(const CryptRequest& request) const;

private:
    bool encrypting() const { return direction_ == CryptDirection::Encrypt; }
    // The first reason not to start, or an empty text.
    QString refusal(const CryptRequest& request) const;
    void showFailure();
    enum class Outcome { Failed, NotASlipFile, Done };
    // Runs the cipher into a staged output and puts it in the destination's place
    // when it is wanted.
    Outcome cipherInto(const CryptRequest& request, const FileKey& key, bool replace);
    // Whether the decrypted output is a slip file, trying the 128-bit key when the
    // 40-bit one gave none; the output is then what that key gave.
    bool decryptsToASlipFile(const QString& source, const QString& output, const FileKey& key);

    CryptDirection direction_;
    platform::Prompter& prompter_;
    clsCryptFile& cCrypt_;
    PcfCipher pcf_;
    QString caption_;
};

} // namespace cipher
