#pragma once

#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace documents {
enum class DocumentKind;
}
namespace slip {
enum class TaxRounding;
}

namespace app {

// The main window's menus, built in one place. Each item is a named member, so that a
// command is given to the item itself: a misspelt name fails to compile, not at run
// time. The items keep their object names for the accessibility bus and the desktop
// checks. An item is shown but off until it is given its command.
class MainMenus {
public:
    explicit MainMenus(QMenuBar& bar);

    // The print menu's item for the document.
    QAction* document(documents::DocumentKind kind) const;
    // The rounding submenu's item for the choice.
    QAction* rounding(slip::TaxRounding choice) const;

    // ファイル
    QAction* newFile = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveAs = nullptr;
    QAction* quit = nullptr;
    // 印刷
    QAction* printMenu = nullptr;
    QAction* printSetup = nullptr;
    // 編集
    QAction* compute = nullptr;
    QAction* issuer = nullptr;
    QAction* paymentDetails = nullptr;
    // ツール
    QAction* dataConvert = nullptr;
    QAction* encrypt = nullptr;
    QAction* decrypt = nullptr;
    QAction* currentRules = nullptr;
    QMenu* roundingMenu = nullptr;
    QAction* ledgerHistory = nullptr;
    QAction* ledgerServer = nullptr;
    QAction* items = nullptr;
    QAction* customers = nullptr;
    // ヘルプ
    QAction* help = nullptr;
    QAction* officialSite = nullptr;
    QAction* mailDeveloper = nullptr;
    QAction* about = nullptr;

private:
    std::array<QAction*, 7> documents_{};
    std::array<QAction*, 3> roundings_{};
};

} // namespace app
