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
    QString passPhraseAgain;   // encrypt only: the 確認 box, the pass phrase typed again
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
    // Where the key of the authenticated format is derived; at once unless set.
    void setSlowWork(SlowWork& work) { pcf_.setSlowWork(work); }

    // The confirmation's text; lines end with LF, one with CR.
    QString confirmation(const CryptRequest& request) const;

    // What the destination is named with: .pcf when encrypting, .prf when decrypting.
    static QString destinationExtension(CryptDirection direction);
    // The destination with that extension added when its name has none, so that
    // the other window's file dialog shows it.
    static QString withExtension(CryptDirection direction, const QString& destination);
    // The destination offered for a source: its name with that extension, in its folder.
    static QString proposedDestination(CryptDirection direction, const QString& source);

private:
    bool encrypting() const { return direction_ == CryptDirection::Encrypt; }
    // The first reason not to start, or an empty text.
    QString refusal(const CryptRequest& request) const;
    void showFailure();
    void showFailure(const QString& reason);
    enum class Outcome { Failed, Reported, Cancelled, Done };
    // Runs the cipher into a new output and puts it in the destination's place
    // when it is wanted; a failure with a reason of its own is shown at once.
    Outcome cipherInto(const CryptRequest& request, const FileKey& key, bool replace);

    CryptDirection direction_;
    platform::Prompter& prompter_;
    clsCryptFile& cCrypt_;
    PcfCipher pcf_;
    QString caption_;
};

} // namespace cipher
