/*
 * Builds the main window's menu bar: five top-level menus plus a rounding submenu under ツール, every
 * menu and item given an object name beside its mnemonic caption. Most items are kept in named
 * public members; the per-document print items and the three rounding choices go into arrays
 * indexed by their enum value, read back through document() and rounding(). Items made by addItem
 * start disabled until the window gives them a command. Keyboard shortcuts are assigned last, once
 * every item they attach to exists.
 */
#include "app/windows/MainMenus.h"

#include "documents/DocumentKind.h"
#include "slip/TaxRules.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QMenuBar>

namespace app {

namespace {

// The object name is separate from the caption, so the menu can be found by name whatever its
// visible caption says.
QMenu* addMenu(QMenuBar& bar, const QString& name, const QString& caption) {
    QMenu* menu = bar.addMenu(caption);
    menu->setObjectName(name);
    return menu;
}

// Every item made here starts disabled; only being given a command turns it on, so an item with
// none stays shown but greyed.
QAction* addItem(QMenu* menu, const QString& name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(name);
    item->setEnabled(false);
    return item;
}

} // namespace

MainMenus::MainMenus(QMenuBar& bar) {
    QMenu* file = addMenu(bar, QStringLiteral("ファイルメニューバー"), QStringLiteral("ファイル(&File)"));
    newFile = addItem(file, QStringLiteral("新規作成メニュー"), QStringLiteral("新規作成　(&New File)"));
    open = addItem(file, QStringLiteral("開くメニュー"), QStringLiteral("ファイルを開く　(File &Open)"));
    save = addItem(file, QStringLiteral("保存メニュー"), QStringLiteral("ファイルを保存　(File &Save)"));
    saveAs = addItem(file, QStringLiteral("名前を付けて保存メニュー"),
                     QStringLiteral("名前を付けて保存　(Save &As)"));
    file->addSeparator();
    quit = addItem(file, QStringLiteral("終了メニュー"), QStringLiteral("ペリドの終了　(&End)"));

    QMenu* print = addMenu(bar, QStringLiteral("印刷メニューバー"), QStringLiteral("印刷(P&rint)"));
    printMenu = addItem(print, QStringLiteral("印刷メニュー"),
                        QStringLiteral("印刷メニューを表示　(Show &Print Menu)"));
    print->addSeparator();
    printSetup =
        addItem(print, QStringLiteral("印刷設定メニュー"), QStringLiteral("印刷設定　(Print &Config)"));
    print->addSeparator();
    // One item per document kind, its name and caption taken from kindInfo, stored at the kind's
    // enum value. documents_ has seven slots, so every kind's value must be below 7.
    for (documents::DocumentKind kind : documents::kAllDocumentKinds) {
        const documents::DocumentKindInfo& info = documents::kindInfo(kind);
        documents_[static_cast<size_t>(kind)] = addItem(print, info.menuItem, info.menuCaption);
    }

    QMenu* edit = addMenu(bar, QStringLiteral("編集メニュー"), QStringLiteral("編集(E&dit)"));
    compute = addItem(edit, QStringLiteral("計算開始メニュー"),
                      QStringLiteral("計算開始　(&Computation Starting)"));
    issuer = addItem(edit, QStringLiteral("発行者情報メニュー"),
                     QStringLiteral("発行者情報確認/変更　(P&ublisher Information Change / Confirmation)"));
    paymentDetails = addItem(edit, QStringLiteral("お支払期限・振込先メニュー"),
                             QStringLiteral("お支払期限・振込先　(Pa&yment Due Date and Bank Account)"));

    QMenu* tools = addMenu(bar, QStringLiteral("ツールメニュー"), QStringLiteral("ツール(&Tool)"));
    dataConvert = addItem(tools, QStringLiteral("データ変換ツール起動"),
                          QStringLiteral("データ変換 Ver.1/2/3.0/3.1 →　Ver.3.2　(Fi&le Convert)"));
    tools->addSeparator();
    encrypt = addItem(tools, QStringLiteral("暗号"),
                      QStringLiteral("データファイルの暗号化(E&ncryption of the Data File)"));
    decrypt =
        addItem(tools, QStringLiteral("復号"),
                QStringLiteral("暗号化したデータファイルの復号化(&Decrypt of the Encrypted Data File)"));
    tools->addSeparator();
    currentRules = addItem(tools, QStringLiteral("現行税制"),
                           QStringLiteral("現行の税制で作成する（インボイス制度・印紙税）(&R)"));
    // Only made checkable here: it stays disabled and unchecked until the window enables it and
    // sets its check from the session's rules.
    currentRules->setCheckable(true);
    // Beside the rules choice: how each rate's tax is rounded under today's rules.
    roundingMenu = tools->addMenu(QStringLiteral("消費税の端数処理（現行の税制）(&K)"));
    roundingMenu->setObjectName(QStringLiteral("端数処理メニュー"));
    roundingMenu->menuAction()->setObjectName(QStringLiteral("端数処理"));
    // The group makes the three rounding items exclusive, so checking one unchecks the others.
    // These items are added directly to the submenu rather than through addItem, so they start
    // enabled and are switched on and off only through the submenu itself.
    auto* roundings = new QActionGroup(roundingMenu);
    const std::pair<slip::TaxRounding, QString> choices[] = {
        {slip::TaxRounding::HalfUp, QStringLiteral("端数処理四捨五入")},
        {slip::TaxRounding::Down, QStringLiteral("端数処理切り捨て")},
        {slip::TaxRounding::Up, QStringLiteral("端数処理切り上げ")},
    };
    for (const auto& [choice, name] : choices) {
        QAction* item = roundingMenu->addAction(slip::taxRoundingName(choice));
        item->setObjectName(name);
        item->setCheckable(true);
        roundings->addAction(item);
        // roundings_ has three slots, so each TaxRounding value listed above must lie between 0
        // and 2.
        roundings_[static_cast<size_t>(choice)] = item;
    }
    // The ledger of issued documents, last in Tools.
    tools->addSeparator();
    ledgerHistory =
        addItem(tools, QStringLiteral("発行履歴メニュー"), QStringLiteral("発行履歴　(&History)"));
    ledgerServer = addItem(tools, QStringLiteral("発行履歴サーバーメニュー"),
                           QStringLiteral("発行履歴のサーバー　(Ledger &Server)..."));
    // The lists kept beside the ledger, in the same store.
    items = addItem(tools, QStringLiteral("品目メニュー"), QStringLiteral("品目　(&Items)..."));
    customers = addItem(tools, QStringLiteral("取引先メニュー"), QStringLiteral("取引先　(&Customers)..."));

    QMenu* helpMenu = addMenu(bar, QStringLiteral("ヘルプメニューバー"), QStringLiteral("ヘルプ(He&lp)"));
    help = addItem(helpMenu, QStringLiteral("ヘルプメニュー"), QStringLiteral("ヘルプ　(Show &Help)"));
    helpMenu->addSeparator();
    officialSite = addItem(helpMenu, QStringLiteral("公式webアクセス"),
                           QStringLiteral("ペリド公式Webサイト　(Official Si&te Access)"));
    mailDeveloper = addItem(helpMenu, QStringLiteral("電子メール送る"),
                            QStringLiteral("開発者に電子メールを送る　(&E-Mail Send to Developer)"));
    helpMenu->addSeparator();
    about = addItem(helpMenu, QStringLiteral("製品情報メニュー"),
                    QStringLiteral("製品情報　(&About Information)"));

    // Shortcuts act even while their menu is closed, but only on enabled items, so each works once
    // its command is set.
    help->setShortcut(QKeySequence(Qt::Key_F1));
    // The keys every document application on the desktop answers to.
    newFile->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    saveAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    printMenu->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    ledgerHistory->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
}

// Reads the slot filled in the constructor; the kind's value must lie below the array's seven
// slots.
QAction* MainMenus::document(documents::DocumentKind kind) const {
    return documents_[static_cast<size_t>(kind)];
}

// Returns the item for the choice; whether it can be picked follows the enabled state of
// roundingMenu.
QAction* MainMenus::rounding(slip::TaxRounding choice) const {
    return roundings_[static_cast<size_t>(choice)];
}

} // namespace app
