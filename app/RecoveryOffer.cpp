#include "app/RecoveryOffer.h"

#include "files/RecoveryFile.h"
#include "files/SlipFile.h"
#include "platform/Prompter.h"
#include "slip/SlipSession.h"

#include <cstdio>

namespace app {

using platform::MessageAnswer;
using platform::MessageButtons;
using platform::MessageIcon;

namespace {

void logLine(const QString& line) {
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
}

// Where the copy stays when it cannot be set aside: where it is.
QString setAside(files::RecoveryFile& file) {
    QString error;
    const QString kept = file.setAside(&error);
    if (!kept.isEmpty())
        return kept;
    logLine(QStringLiteral("perido: 復元用の伝票を移動できませんでした (%1): %2").arg(file.path(), error));
    return file.path();
}

// tax1 first, over the start values: a change of it runs the calculation, which must
// not rewrite the amounts the copy brings back.
void restore(slip::SlipSession& session, const files::RecoveryFile::Copy& copy) {
    slip::Slip& slip = session.slip();
    slip.setTax1(copy.content.tax1);
    files::applyToSlip(copy.content, slip);
    slip.setDatare(QStringLiteral("1"));
    session.vars().currentFileName = copy.fileName;
    session.setTitleFor(copy.fileName);
}

} // namespace

QString recoveryQuestion(const QString& fileName, const QDateTime& writtenAt, const QString& folder) {
    return QStringLiteral("保存されないまま終了した伝票が残っています。\n\n"
                          "ファイル : %1\n"
                          "記録日時 : %2\n\n"
                          "この伝票を復元しますか？\n"
                          "（「いいえ」を選んでも伝票は削除されず、%3 に日付付きの名前で保管されます。）")
        .arg(fileName, writtenAt.toString(QStringLiteral("yyyy年M月d日 H時mm分ss秒")), folder);
}

QString damagedRecoveryNotice(const QString& keptAs) {
    return QStringLiteral("保存されないまま終了した伝票の復元用データが壊れているため、復元できません。\n\n"
                          "このデータは %1 として保管しました。")
        .arg(keptAs);
}

void offerRecovery(slip::SlipSession& session, files::RecoveryFile& file) {
    // Only one instance runs from here on, so a temporary file is a write cut off.
    file.removeLeftovers();
    if (!file.exists())
        return;
    const files::RecoveryFile::Copy copy = file.read();
    platform::Prompter& prompter = session.prompter();
    if (!copy.readable) {
        prompter.tell(damagedRecoveryNotice(setAside(file)), MessageIcon::Warning);
        return;
    }
    if (prompter.ask(recoveryQuestion(copy.fileName, copy.writtenAt, file.folder()), MessageIcon::Question,
                     MessageButtons::YesNo) == MessageAnswer::Yes)
        restore(session, copy);
    else
        setAside(file);
}

} // namespace app
