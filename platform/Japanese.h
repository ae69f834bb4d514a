#pragma once

class QCoreApplication;
class QTranslator;

namespace platform {

// Qt's own texts (standard buttons, dialogs, command-line errors) in Japanese through
// the translator, which must outlive the application's use of it, and the layouts'
// font names mapped to this desktop's fonts.
void installJapanese(QCoreApplication& application, QTranslator& translator);

} // namespace platform
