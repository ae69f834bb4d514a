#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QTimer;
class QWidget;

namespace app {

// Where the files a later start of the program hands over arrive: the window comes to
// the front and the file is opened as Open does, once the window is free for it. While
// a dialog, a message or a menu of the program waits for the user, or before the window
// is shown, the file waits: the slip under them must not change.
class HandOverInbox : public QObject {
    Q_OBJECT
public:
    using Opener = std::function<void(const QString& path)>;
    HandOverInbox(QWidget& window, Opener open);

    // An empty path only brings the window forward.
    void receive(const QString& path);

private:
    void comeToFront();
    void openWaitingFile();

    QWidget& window_;
    Opener open_;
    QString waitingFile_;
    QTimer* retry_ = nullptr;
};

} // namespace app
