#pragma once

#include <QString>

namespace platform {
class FileDialogs;
class Prompter;
class Shell;
} // namespace platform

namespace app {

// Where the product web page, the developer's mail and the mail form are.
struct LinkAddresses {
    QString webPage;
    QString mailAddress;
    QString mailForm;

    // The addresses this build was configured with.
    static LinkAddresses ofBuild();
};

inline const QString kHelpFileName = QStringLiteral("peridohelp.chm");

// The address of a new mail to the developer: "mailto:" in front unless it is there
// in any letter case; the subject goes in as it is, not percent-encoded.
QString mailLink(const QString& mailAddress);

// "Ver. 4.20.0000" for 4, 20, 0.
QString aboutVersionText(int major, int minor, int revision);

// The help command and the links, without widgets.
class HelpCommands {
public:
    HelpCommands(platform::Prompter& prompter, platform::FileDialogs& fileDialogs, platform::Shell& shell,
                 QString applicationFolder, LinkAddresses addresses);

    // Opens the help file; when it is missing, lets the user find it. Nothing is remembered.
    void ヘルプ();
    // The links report nothing, whatever the desktop answers.
    void 公式webアクセス();
    void 電子メール送る();
    void openMailForm();

    const LinkAddresses& addresses() const { return addresses_; }

private:
    platform::Prompter& prompter_;
    platform::FileDialogs& fileDialogs_;
    platform::Shell& shell_;
    QString applicationFolder_;
    LinkAddresses addresses_;
};

} // namespace app
