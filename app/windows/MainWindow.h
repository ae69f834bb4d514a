#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>

class QAction;
class QLineEdit;
class QPushButton;

namespace platform {
class FileDialogs;
class PrinterService;
} // namespace platform
namespace calc {
class SlipCalculator;
}
namespace files {
class SlipFileCommands;
}
namespace documents {
class IssueLog;
class PreviewOpener;
} // namespace documents

// Kept out of view of moc, which cannot read the slip's field names.
namespace slip {
enum class SlipField;
enum class TaxRounding;
class SlipSession;
} // namespace slip

namespace app {

class HandOverInbox;
class KeyStatusBar;
class MainMenus;
class RulesPanel;
class SlipFieldTable;

// The main window "Main": lays out the slip's fields, mirrors the slip in both
// directions and forwards every command to the session behind it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(slip::SlipSession& session, platform::FileDialogs& fileDialogs,
               platform::PrinterService& printers, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The commands shared by menu items and buttons.
    void 新規作成();
    void 開く();
    void 保存処理();
    void 名前を付けて保存();
    void 計算開始処理();
    void 終了();
    void 印刷();
    void 印刷設定();
    void データ変換ツール起動();
    // The Tools menu's choice of today's tax rules, stored per user.
    void chooseCurrentRules(bool on);
    // The Tools menu's rounding of each rate's tax under today's rules, stored per user.
    void chooseTaxRounding(slip::TaxRounding rounding);
    // What a later start of the program hands over (see HandOverInbox).
    void openHandedFile(const QString& path);

    QLineEdit* field(slip::SlipField f) const;
    const MainMenus& menus() const { return *menus_; }
    // The client area's buttons, by name.
    const SlipFieldTable& table() const { return *table_; }

    // What keeps the documents the previews print or save as PDF; none keeps nothing.
    void setIssueLog(documents::IssueLog* log);

    // Menu items and buttons whose windows come later are given their command here;
    // either may be null. Each is off until then.
    void setCommand(QAction* item, QPushButton* button, std::function<void()> command);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void wireCommands();
    void bindSlip();
    void showRules();
    // Runs a command that computes the slip; its calculation then says the result.
    void withResultAnnounced(const std::function<void()>& command);
    void announceResult();

    slip::SlipSession& session_;
    platform::FileDialogs& fileDialogs_;
    platform::PrinterService& printers_;
    // The commands of the other folders, plugged into the session for the window's life.
    std::unique_ptr<calc::SlipCalculator> calculator_;
    std::unique_ptr<files::SlipFileCommands> fileCommands_;
    std::unique_ptr<documents::PreviewOpener> previews_;
    std::unique_ptr<MainMenus> menus_;
    std::unique_ptr<SlipFieldTable> table_;
    RulesPanel* rulesPanel_ = nullptr;
    KeyStatusBar* statusBar_ = nullptr;
    HandOverInbox* inbox_ = nullptr;
    bool announceResult_ = false;
};

} // namespace app
