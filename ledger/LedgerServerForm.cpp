/*
 * Converts between a ledger-server connection string and the fields of its form. of splits the
 * string with libpq into service, host, port, database and user, and keeps every other given
 * option as a quoted key=value word in others. connection joins the non-empty trimmed fields and
 * then others back into one string. problem checks the port's range and that a host or service is
 * named.
 */
#include "ledger/LedgerServerForm.h"

#include "ledger/PgLibrary.h"

#include <QStringList>

namespace ledger {

namespace {

// libpq's quoting of a value: in single quotes, with \ and ' escaped.
QString quoted(const QString& value) {
    // A value stays bare only when it is non-empty and has no spaces, quotes, backslashes or '='.
    // For example db1 stays db1, my db becomes 'my db', it's becomes 'it\'s', and an empty value
    // becomes ''.
    bool plain = !value.isEmpty();
    for (const QChar c : value)
        if (c.isSpace() || c == QLatin1Char('\'') || c == QLatin1Char('\\') || c == QLatin1Char('='))
            plain = false;
    if (plain)
        return value;
    QString escaped = value;
    // Backslashes are doubled before quotes are escaped, so the backslash added in front of a
    // quote is not doubled again.
    escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
        .replace(QLatin1String("'"), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

QString LedgerServerForm::connection() const {
    QStringList words;
    const auto add = [&](const char* key, const QString& value) {
        if (!value.trimmed().isEmpty())
            words << QString::fromLatin1(key) + QLatin1Char('=') + quoted(value.trimmed());
    };
    add("service", service);
    add("host", host);
    add("port", port);
    add("dbname", database);
    add("user", user);
    // others follow the named fields exactly as they are held, already quoted.
    words << others;
    return words.join(QLatin1Char(' '));
}

QString LedgerServerForm::problem() const {
    if (!port.trimmed().isEmpty()) {
        bool ok = false;
        const int number = port.trimmed().toInt(&ok);
        // For example 5432 passes, while 0, 70000 or 54a fail.
        if (!ok || number < 1 || number > 65535)
            return QStringLiteral("ポート番号は 1 から 65535 までの数です。");
    }
    // A form with only a database, user or other options, but no host or service, is refused; a
    // wholly empty form is not, since an empty string means the local ledger.
    if (service.trimmed().isEmpty() && host.trimmed().isEmpty() && !connection().isEmpty())
        return QStringLiteral("サーバー名（ホスト）かサービス名を入力してください。");
    return QString();
}

LedgerServerForm LedgerServerForm::of(const QString& connection) {
    LedgerServerForm form;
    const QByteArray text = connection.trimmed().toUtf8();
    if (text.isEmpty())
        return form;
    // Without libpq the text cannot be taken apart: it is shown whole.
    const platform::Result<const PgLibrary*> library = PgLibrary::get();
    const PgLibrary* pq = library ? *library : nullptr;
    // Without libpq, or when parsing fails, the trimmed text is kept whole in others, so
    // connection() gives it back unchanged.
    PQconninfoOption* options = pq ? pq->conninfoParse(text.constData(), nullptr) : nullptr;
    if (!options) {
        form.others << connection.trimmed();
        return form;
    }
    for (const PQconninfoOption* option = options; option->keyword; ++option) {
        if (!option->val || !*option->val)
            continue;
        const QByteArray keyword(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == "host")
            form.host = value;
        else if (keyword == "port")
            form.port = value;
        else if (keyword == "dbname")
            form.database = value;
        else if (keyword == "user")
            form.user = value;
        else if (keyword == "service")
            form.service = value;
        else
            form.others << QString::fromLatin1(keyword) + QLatin1Char('=') + quoted(value);
    }
    pq->conninfoFree(options);
    return form;
}

} // namespace ledger
