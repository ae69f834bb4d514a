#include "app/windows/MainWindow.h"

#include "app/SlipSession.h"

#include <QCloseEvent>

namespace app {

MainWindow::MainWindow(SlipSession& session, QWidget* parent) : QMainWindow(parent), session_(session) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(session_.title());
    session_.setTitleListener([this](const QString& title) { setWindowTitle(title); });
}

void MainWindow::closeEvent(QCloseEvent* event) {
    if (session_.mayClose())
        event->accept();
    else
        event->ignore();
}

} // namespace app
