#pragma once

#include <QMainWindow>

namespace app {
class SlipSession;
}

namespace app {

// The main window "Main": lays out the slip's fields and forwards every command to
// the session behind it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(SlipSession& session, QWidget* parent = nullptr);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    SlipSession& session_;
};

} // namespace app
