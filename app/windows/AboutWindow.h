#pragma once

#include <QDialog>

namespace app {

class HelpCommands;

// The product information window "H_About": title, version, release label and
// the developer's links.
class AboutWindow : public QDialog {
    Q_OBJECT
public:
    AboutWindow(HelpCommands& links, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    HelpCommands& links_;
};

} // namespace app
