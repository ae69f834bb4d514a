/*
 * Carries out the help menu's commands through the prompter, file dialog and shell it is given.
 * The help command opens the help file from the application folder. While the shell reports that
 * file missing, it offers a dialog to pick another and retries with the chosen path. The link
 * commands pass the build's addresses to the shell and drop its answer, and failureText turns the
 * shell's other error codes into messages.
 */
#include "app/HelpCommands.h"

#include "app/BuildAddresses.h"
#include "platform/FileDialogs.h"
#include "platform/Prompter.h"
#include "platform/Shell.h"
#include "slip/AppVersion.h"

namespace app {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kCannotOpen = QStringLiteral("次の理由によりヘルプファイルを開くことはできません。\r");

QString failureText(int result) {
    switch (result) {
    case platform::shellresult::kOutOfResources:
        return kCannotOpen + QStringLiteral("メモリまたはリソースが足りません。");
    case platform::shellresult::kPathNotFound:
        return kCannotOpen + QStringLiteral("パスが見つかりません。");
    case platform::shellresult::kAccessDenied:
        return kCannotOpen + QStringLiteral("アクセスは拒否されました。");
    case platform::shellresult::kBadFormat:
        return kCannotOpen + QStringLiteral("不正な形式の実行ファイルです。");
    case platform::shellresult::kAssociationIncomplete:
        return kCannotOpen + QStringLiteral("関連付けが不完全です。");
    case platform::shellresult::kNoAssociation:
        return kCannotOpen + QStringLiteral("関連付けが指定されていません。");
    default:
        // Any other code gets a message without the kCannotOpen prefix.
        return QStringLiteral("ファイルを開けません。理由は不明です。");
    }
}

} // namespace

// Converts the build's UTF-8 addresses into the three fields in declaration order: web page, mail
// address, mail form.
LinkAddresses LinkAddresses::ofBuild() {
    return {QString::fromUtf8(kBuildWebPage), QString::fromUtf8(kBuildMailAddress),
            QString::fromUtf8(kBuildMailForm)};
}

QString mailLink(const QString& mailAddress) {
    QString link = mailAddress + QStringLiteral("?subject=ペリドについて");
    if (!link.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        link.prepend(QLatin1String("mailto:"));
    return link;
}

QString aboutVersionText(int major, int minor, int revision) {
    return QStringLiteral("Ver. ") + slip::versionText(major, minor, revision);
}

HelpCommands::HelpCommands(platform::Prompter& prompter, platform::FileDialogs& fileDialogs,
                           platform::Shell& shell, QString applicationFolder, LinkAddresses addresses)
    : prompter_(prompter), fileDialogs_(fileDialogs), shell_(shell),
      applicationFolder_(std::move(applicationFolder)), addresses_(std::move(addresses)) {}

void HelpCommands::ヘルプ() {
    QString file = kHelpFileName;
    for (;;) {
        const int result = shell_.open(file, applicationFolder_);
        // Only a result above 32 counts as opened; lower values are error codes, and only the
        // not-found code leads to the search below.
        if (result > 32)
            return;
        if (result != platform::shellresult::kFileNotFound) {
            prompter_.tell(failureText(result), MessageIcon::Error);
            return;
        }
        if (prompter_.ask(QStringLiteral("ヘルプファイルperidohelp.chmが見つかりません。自分で探しますか？"),
                          MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes)
            return;
        // The dialog is preset to the help file's name. A cancel or an empty choice ends the
        // command; otherwise the loop retries the open with the chosen path, which may again be
        // missing and ask once more.
        platform::FileDialogRequest request;
        request.title = QStringLiteral("peridohelp.chmを開く");
        request.filter = QStringLiteral("ペリドヘルプファイル(peridohelp.chm)|peridohelp.chm");
        request.fileName = kHelpFileName;
        request.flags = platform::HideReadOnlyBox;
        request.reportCancel = true;
        const std::optional<QString> chosen = fileDialogs_.openFile(request);
        if (!chosen || chosen->isEmpty())
            return;
        file = *chosen;
    }
}

void HelpCommands::公式webアクセス() {
    shell_.open(addresses_.webPage);
}

void HelpCommands::電子メール送る() {
    shell_.open(mailLink(addresses_.mailAddress));
}

void HelpCommands::openMailForm() {
    shell_.open(addresses_.mailForm);
}

} // namespace app
