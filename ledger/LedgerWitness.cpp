/*
 * Keeps the ledger's newest entry number and hash in a small file outside the ledger, as one line
 * of the number and the hex hash, and compares the ledger against it when asked. defaultPath and
 * pathFor choose where that file lives, and write only ever moves it forward. unmet leaves the
 * lookup of the ledger's own hash to its caller, so the witness never opens the ledger itself.
 */
#include "ledger/LedgerWitness.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <sys/stat.h>

namespace ledger {

QString LedgerWitness::defaultPath(const QString& ledgerPath) {
    // $XDG_STATE_HOME, or its default under the home folder; named after the ledger's
    // place, so a ledger elsewhere (another data folder) never meets this one's witness.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is treated like an unset one, and the fallback is ~/.local/state.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    // The file is named by the first 16 hex digits of the SHA-256 of the ledger's absolute path.
    // Ledgers in different places get different witnesses, and one ledger reached by a relative or
    // an absolute path gets the same one.
    const QByteArray place =
        QCryptographicHash::hash(QFile::encodeName(QFileInfo(ledgerPath).absoluteFilePath()),
                                 QCryptographicHash::Sha256)
            .toHex()
            .left(16);
    return state + QStringLiteral("/perido/ledger-witness-") + QString::fromLatin1(place);
}

QString LedgerWitness::pathFor(const QString& ledgerPath, const QString& userLedgerPath) {
    // Both paths are compared as absolute paths, so a relative path to the user's ledger still
    // counts as the user's own; any other ledger gets "<ledgerPath>-witness" beside it.
    if (QFileInfo(ledgerPath).absoluteFilePath() == QFileInfo(userLedgerPath).absoluteFilePath())
        return defaultPath(ledgerPath);
    return ledgerPath + QStringLiteral("-witness");
}

std::optional<LedgerWitness::Newest> LedgerWitness::read() const {
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 200 bytes are read. Anything other than exactly two space-separated words with a
    // numeric first word reads as no witness: "42 ab12\n" gives id 42.
    const QList<QByteArray> words = file.read(200).trimmed().split(' ');
    bool ok = false;
    const qint64 id = words.value(0).toLongLong(&ok);
    if (!ok || words.size() != 2)
        return std::nullopt;
    return Newest{id, QByteArray::fromHex(words[1])};
}

platform::Result<> LedgerWitness::write(const Newest& newest) const {
    // A witness already at a later entry is left as it is and the call succeeds: with 50 kept and
    // 48 given, nothing is written. An equal id is written again.
    if (const std::optional<Newest> kept = read(); kept && kept->id > newest.id)
        return {};
    const QString folder = QFileInfo(path_).absolutePath();
    // mkpath makes only the parents; the last folder is made by mkdir with mode 0700, so it is the
    // owner's alone.
    if (!QFileInfo(folder).isDir()) {
        QDir().mkpath(QFileInfo(folder).absolutePath());
        ::mkdir(QFile::encodeName(folder).constData(), 0700);
    }
    // QSaveFile replaces the witness only on commit, so a failed write leaves the previous witness
    // whole.
    QSaveFile file(path_);
    if (!file.open(QIODevice::WriteOnly) ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
        file.write(QByteArray::number(newest.id) + ' ' + newest.hash.toHex() + '\n') < 0 || !file.commit()) {
        return platform::Failure{path_ + QStringLiteral(" に書き込めません（") + file.errorString() +
                                 QStringLiteral("）")};
    }
    return {};
}

void LedgerWitness::remove() const {
    QFile::remove(path_);
}

std::optional<qint64>
LedgerWitness::unmet(const std::function<std::optional<QByteArray>(qint64 id)>& hashOf) const {
    const std::optional<Newest> newest = read();
    if (!newest)
        return std::nullopt;
    // A missing entry and a different hash both give the witness's id; having no witness gives
    // nothing.
    const std::optional<QByteArray> hash = hashOf(newest->id);
    if (!hash || *hash != newest->hash)
        return newest->id;
    return std::nullopt;
}

QString LedgerWitness::unmetProblem() {
    return QStringLiteral("記録がありません、または別の記録になっています（発行履歴の外に控えた最新の記録と"
                          "一致しません。最新の記録が削除されたか、発行履歴が置き換えられています）");
}

} // namespace ledger
