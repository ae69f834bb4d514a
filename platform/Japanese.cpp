/*
 * Installs Qt's Japanese translations from Qt's translations folder, then maps the layout fonts.
 */
#include "platform/Japanese.h"

#include "platform/LayoutFonts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

void installJapanese(QCoreApplication& application, QTranslator& translator) {
    // A failed load installs nothing, leaving Qt's texts untranslated; the fonts are mapped
    // anyway.
    if (translator.load(QLocale(QLocale::Japanese), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&translator);
    registerLayoutFonts();
}

} // namespace platform
