// The second reference for the start-up benchmark: a Qt Widgets program whose one window
// shows a line of Japanese text in the IPA font, so fontconfig and a CJK font are loaded
// as the program's own window loads them.
#include <QApplication>
#include <QFont>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    application.setFont(QFont(QStringLiteral("IPAPGothic"), 9));
    QLabel window(QStringLiteral("請求書・納品書・見積書・領収書を作成します。"));
    window.setWindowTitle(QStringLiteral("japanese"));
    window.resize(800, 640);
    window.show();
    return application.exec();
}
