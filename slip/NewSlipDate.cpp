/*
 * Tells how a typed year is written, writes a date's year in either form, and keeps the last form
 * under the YearForm settings key.
 */
#include "slip/NewSlipDate.h"

#include "slip/SlipDate.h"

namespace slip {

namespace {

const QString kYearFormKey = QStringLiteral("YearForm");

struct EraStart {
    QDate first;
    const char* letter;
};

const EraStart kEraStarts[] = {{QDate(2019, 5, 1), "R"},
                               {QDate(1989, 1, 8), "H"},
                               {QDate(1926, 12, 25), "S"},
                               {QDate(1912, 7, 30), "T"}};

} // namespace

std::optional<YearForm> yearFormOf(const QString& year) {
    // Any valid day of any month tells whether the year itself is one.
    if (!slipDate(year, QStringLiteral("1"), QStringLiteral("1")))
        return std::nullopt;
    const QString plain = year.trimmed().normalized(QString::NormalizationForm_KC);
    // NFKC turns full-width digits half-width first, so "２０２６" counts as Western like "2026"; a
    // year starting with anything else counts as era.
    return plain.front().isDigit() ? YearForm::Western : YearForm::Era;
}

QString yearText(const QDate& date, YearForm form) {
    if (form == YearForm::Era) {
        // Eras run newest first, so the first start on or before the date wins: 2026-03-01 gives R
        // and 2026 - 2019 + 1 = 8, so "R8". Earlier dates fall back to the Western year.
        for (const EraStart& era : kEraStarts)
            if (date >= era.first)
                return QStringLiteral("%1%2").arg(QLatin1String(era.letter),
                                                  QString::number(date.year() - era.first.year() + 1));
    }
    return QString::number(date.year());
}

YearForm storedYearForm(const platform::SettingsStore& settings) {
    // Only "era", blanks trimmed, reads as Era; an unwritten key or any other text gives Western.
    return settings.read(platform::kSettingsApplication, platform::kSettingsSection, kYearFormKey)
                       .trimmed() == QLatin1String("era")
               ? YearForm::Era
               : YearForm::Western;
}

platform::SettingsWriteResult storeYearForm(platform::SettingsStore& settings, YearForm form) {
    return settings.write(platform::kSettingsApplication, platform::kSettingsSection, kYearFormKey,
                          form == YearForm::Era ? QStringLiteral("era") : QStringLiteral("western"));
}

} // namespace slip
