/*
 * Normalises and checks a typed bank account, and reads or writes the two stored accounts in the
 * settings store, five keys each. The kStoredParts table pairs each member with its key suffix, so
 * reading and writing walk the same keys in the same order.
 */
#include "slip/BankAccount.h"

#include <QStringList>

#include <algorithm>

namespace slip {

namespace {

constexpr struct {
    QString BankAccount::*part;
    const char* key;
} kStoredParts[] = {
    {&BankAccount::bank, "bank"},     {&BankAccount::branch, "branch"}, {&BankAccount::type, "type"},
    {&BankAccount::number, "number"}, {&BankAccount::holder, "holder"},
};

// Accounts are numbered from 1 in keys: account 0's holder is stored as "bankaccount1holder".
QString keyOf(int account, const char* part) {
    return QStringLiteral("bankaccount%1%2").arg(QString::number(account + 1), QLatin1String(part));
}

// Katakana as account holders are written: the full-width letters, the long vowel mark,
// blanks and the marks banks allow (（）．－／、「」).
bool isHolderText(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const bool katakana = (u >= u'ァ' && u <= u'ヶ') || u == u'ー' || u == u'ヴ';
        if (!katakana && !QStringLiteral("　 （）．－／、「」").contains(c))
            return false;
    }
    return true;
}

} // namespace

QString BankAccount::line() const {
    // An empty part still leaves its separating space.
    return QStringList{bank, branch, type, number, holder}.join(u' ');
}

platform::Result<BankAccount> checkedBankAccount(const BankAccount& typed) {
    BankAccount account;
    account.bank = typed.bank.trimmed();
    account.branch = typed.branch.trimmed();
    account.type = typed.type.trimmed();
    // Digits as banks print them, half-width; the holder in full-width katakana, so
    // that a name typed in half-width letters reads as the bank's statement writes it.
    account.number = typed.number.normalized(QString::NormalizationForm_KC).trimmed();
    QString holder = typed.holder.trimmed();
    QString widened;
    // Only half-width katakana (U+FF61 to U+FF9F) is widened, one character at a time; NFKC on the
    // whole text would also narrow full-width letters and spaces. NFC then joins marks: ｶﾞ becomes
    // カ plus a combining mark, then ガ.
    for (const QChar c : holder)
        widened += (c.unicode() >= 0xFF61 && c.unicode() <= 0xFF9F)
                       ? QString(c).normalized(QString::NormalizationForm_KC)
                       : QString(c);
    account.holder = widened.normalized(QString::NormalizationForm_C);
    // A wholly empty account passes unchecked, as none.
    if (account.isEmpty())
        return account;
    // The type is not in this test; an empty type fails at the next check with its own message.
    if (account.bank.isEmpty() || account.branch.isEmpty() || account.number.isEmpty() ||
        account.holder.isEmpty())
        return platform::Failure{
            QStringLiteral("振込先の銀行名、支店名、口座番号、口座名義をすべて入力してください。")};
    if (account.type != u"普通" && account.type != u"当座" && account.type != u"貯蓄")
        return platform::Failure{
            QStringLiteral("口座の種類は「普通」「当座」「貯蓄」のどれかにしてください。")};
    const bool digits = std::all_of(account.number.cbegin(), account.number.cend(),
                                    [](QChar c) { return c >= u'0' && c <= u'9'; });
    // Empty numbers were refused above, so this allows 1 to 8 ASCII digits, after NFKC has turned
    // full-width ones half-width.
    if (!digits || account.number.size() > 8)
        return platform::Failure{
            QStringLiteral("口座番号「%1」は 8 桁までの数字で入力してください。").arg(typed.number)};
    if (!isHolderText(account.holder))
        return platform::Failure{
            QStringLiteral("口座名義「%1」はカタカナで入力してください。").arg(typed.holder)};
    return account;
}

BankAccounts readStoredBankAccounts(const platform::SettingsStore& settings) {
    BankAccounts accounts;
    for (int i = 0; i < kBankAccountCount; ++i)
        for (const auto& [part, key] : kStoredParts)
            accounts[static_cast<size_t>(i)].*part =
                settings.read(platform::kSettingsApplication, platform::kSettingsSection, keyOf(i, key));
    return accounts;
}

platform::SettingsWriteResult storeBankAccounts(platform::SettingsStore& settings,
                                                const BankAccounts& accounts) {
    platform::SettingsWriteResult written;
    for (int i = 0; i < kBankAccountCount; ++i)
        for (const auto& [part, key] : kStoredParts) {
            written = settings.write(platform::kSettingsApplication, platform::kSettingsSection,
                                     keyOf(i, key), accounts[static_cast<size_t>(i)].*part);
            // The first failed write is returned at once, leaving later keys as they were;
            // otherwise the last write's result is returned.
            if (!written.ok)
                return written;
        }
    return written;
}

} // namespace slip
