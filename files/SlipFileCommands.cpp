/*
 * Carries out the Save and Open commands that install hands to the session, and opens a file
 * handed in from outside. Save runs the calculation, asks for a path and writes the slip; only on
 * success does it make that path the slip's current file and set vars.saveResult to "ok", which
 * mayReplaceSlip checks. Every open ends in openPath, which reads the whole file into a content
 * first and fills the slip only when the read is Ok.
 */
#include "files/SlipFileCommands.h"

#include "files/SlipFile.h"
#include "platform/FileDialogs.h"
#include "platform/FileSystem.h"
#include "platform/Prompter.h"
#include "slip/AppVersion.h"
#include "slip/SlipSession.h"

namespace files {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

const QString kCommandLineMissing =
    QStringLiteral("ファイルは存在しないか又は無効な書式です\n\n書式\n"
                   "?:\\プログラムディレクトリ\\perido.exe <完全なパスを含んだファイル名>");

} // namespace

SlipFileCommands::SlipFileCommands(slip::SlipSession& session, platform::FileDialogs& dialogs)
    : session_(session), dialogs_(dialogs) {}

void SlipFileCommands::install() {
    // The lambdas capture this, so this object has to outlive the session's use of the commands.
    session_.setSaveCommand([this] { 保存処理(); });
    session_.setOpenCommand([this] { 開く(); });
}

QString SlipFileCommands::invalidFileMessage() {
    return QStringLiteral("次の理由のためファイルを開く処理は失敗しました : \n\n"
                          "指定されたファイルは不正なファイルです。\n\n"
                          "次の事項を確認して下さい。\n"
                          "１．指定したファイルはこのバージョン（Ver. ") +
           slip::versionText() +
           QStringLiteral(")又はこのバージョンより以前のペリドで\n"
                          "　　作成されたファイルですか？\n"
                          "　　このバージョンより新しいペリドで作成されたファイルをこのバージョンで開くことは"
                          "できません。\n"
                          "２．指定したファイルが現在のファイルと互換性のないバージョン(Ver1/2/3.0/"
                          "3.1)で作成されたファイルの場合は\r"
                          "　　変換しましたか？\n"
                          "３．データファイルを自分で編集したりしたことはありませんか？\n\n"
                          "いずれの項目にも当てはまらない場合はファイルが破損していると考えられます。");
}

void SlipFileCommands::保存処理() {
    slip::WindowVariables& vars = session_.vars();
    // Cleared first, so every early return below (a cancelled calculation, a cancelled dialog or a
    // failed write) reads as not saved.
    vars.saveResult.clear();

    session_.計算開始処理();
    // The flag is reset here so that a later Save is not stopped by this one.
    if (vars.calcCancelled == 1) {
        vars.calcCancelled = 0;
        return;
    }

    platform::FileDialogRequest request;
    request.title = QStringLiteral("保存");
    request.filter = kSlipFileFilter;
    request.fileName = vars.currentFileName;
    request.defaultExtension = QStringLiteral("prf");
    request.flags = platform::AskBeforeReplacing | platform::HideReadOnlyBox | platform::RefuseReadOnly;
    request.reportCancel = true;
    const std::optional<QString> chosen = dialogs_.saveFile(request);
    // No path or an empty one ends the save as cancelled.
    if (!chosen || chosen->isEmpty())
        return;
    const QString& path = *chosen;

    const WriteSlipResult written = writeSlipFile(path, session_.slip());
    if (!written.ok) {
        session_.prompter().tell(QStringLiteral("ファイル ") + path +
                                     QStringLiteral(" を保存できませんでした。\n") + written.error,
                                 MessageIcon::Error);
        return;
    }

    // The saved file is the slip's file from now on, as after Open: the next Save
    // proposes it and the prompts name the file the title shows.
    session_.setTitleFor(path);
    vars.currentFileName = path;
    vars.saveResult = QStringLiteral("ok");
    session_.slip().setDatare(QStringLiteral("0"));
    session_.prompter().tell(QStringLiteral("ファイル ") + path + QStringLiteral(" は正常に保存されました"),
                             MessageIcon::Information, QStringLiteral("ファイル保存完了"));
}

bool SlipFileCommands::mayReplaceSlip() {
    slip::WindowVariables& vars = session_.vars();
    if (!session_.slip().isChanged())
        return true;
    // Any answer other than Yes or No, such as Cancel, keeps the current slip.
    switch (session_.prompter().ask(session_.savePromptText(), MessageIcon::Warning,
                                    MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        保存処理();
        // A save that failed or was cancelled keeps the changed slip and stops the replacement.
        if (!vars.saved())
            return false;
        // After a successful save the slip is cleared and saveResult emptied, so a later check
        // does not see this save.
        session_.クリア();
        vars.saveResult.clear();
        return true;
    case MessageAnswer::No:
        return true;
    default:
        return false;
    }
}

void SlipFileCommands::開く() {
    slip::WindowVariables& vars = session_.vars();
    // A path from the command line is opened without the unsaved-changes question or a dialog, and
    // a missing file then ends the program.
    if (!vars.commandLineText.isEmpty()) {
        openPath(vars.commandLineText, true);
        return;
    }
    if (!mayReplaceSlip())
        return;
    platform::FileDialogRequest request;
    request.title = QStringLiteral("開く");
    request.filter = kSlipFileFilter;
    request.flags = platform::HideReadOnlyBox;
    request.reportCancel = false;
    const std::optional<QString> chosen = dialogs_.openFile(request);
    if (!chosen || chosen->isEmpty())
        return;
    openPath(*chosen, false);
}

void SlipFileCommands::openHandedFile(const QString& path) {
    platform::Prompter& prompter = session_.prompter();
    // The suffix test has no dot, so any name ending in these three letters is refused.
    if (path.endsWith(QLatin1String("pkf"))) {
        prompter.tell(QStringLiteral("ペリドキーファイルを直接開くことはできません。"), MessageIcon::Error);
        return;
    }
    if (path.endsWith(QLatin1String("pcf"))) {
        prompter.tell(QStringLiteral("ペリド暗号済みデータファイルを直接開くことはできません。"),
                      MessageIcon::Error);
        return;
    }
    if (!mayReplaceSlip())
        return;
    openPath(path, false);
}

void SlipFileCommands::openPath(const QString& path, bool fromCommandLine) {
    slip::WindowVariables& vars = session_.vars();
    platform::Prompter& prompter = session_.prompter();

    if (!platform::fileExists(path)) {
        if (fromCommandLine) {
            prompter.tell(kCommandLineMissing, MessageIcon::Error);
            session_.requestQuit();
        } else {
            prompter.tell(QStringLiteral("ファイル(") + path +
                              QStringLiteral(")は存在しません。パスが正しいか確認してください。"),
                          MessageIcon::Error, QStringLiteral("ファイルが見つかりません"));
        }
        return;
    }

    session_.slip().setDatare(QStringLiteral("0"));
    const ReadSlipResult read = readSlipFile(path);
    switch (read.status) {
    case ReadStatus::Unreadable:
        prompter.tell(QStringLiteral("ファイル ") + path + QStringLiteral(" を読み込めませんでした。\n") +
                          read.error,
                      MessageIcon::Error);
        // commandLineText is cleared on every outcome once the file exists, so later Opens go
        // through the dialog.
        vars.commandLineText.clear();
        return;
    case ReadStatus::TagRejected:
        // A refused tag leaves the current slip untouched, while a refused body below clears it
        // first.
        prompter.tell(invalidFileMessage(), MessageIcon::Error);
        vars.commandLineText.clear();
        return;
    case ReadStatus::BodyRejected:
        session_.クリア();
        prompter.tell(invalidFileMessage(), MessageIcon::Error);
        vars.commandLineText.clear();
        return;
    case ReadStatus::Ok:
        break;
    }

    // Cleared before applying, so no value of the former slip survives; the calculation then runs
    // over the loaded fields.
    session_.クリア();
    applyToSlip(read.content, session_.slip());
    session_.計算開始処理();
    session_.slip().setDatare(QStringLiteral("0"));
    session_.setTitleFor(path);
    vars.currentFileName = path;
    vars.commandLineText.clear();
}

} // namespace files
