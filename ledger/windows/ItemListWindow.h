#pragma once

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// Kept out of view of moc, which cannot read the slip's field names.
namespace ledger {

class ItemListEditor;
struct Item;
struct StoredItem;

// Tools → 品目: the business's items in a list, a form to add or change one, and the
// commands to retire one and to import a CSV file. Every command goes to the editor.
class ItemListWindow : public QDialog {
    Q_OBJECT
public:
    ItemListWindow(ItemListEditor& editor, QWidget* parent = nullptr);
    ~ItemListWindow() override;

    // Whether anything was added, changed, retired or imported while it was open.
    bool changed() const { return changed_; }

    void reload();
    void 追加() { save(0); }
    void 変更();
    void 廃止();
    void 取り込み();

private:
    void showItems(std::vector<StoredItem> items);
    void fillForm();
    void save(qint64 id);
    Item typed() const;
    const StoredItem* selected() const;
    void setBusy(bool busy);
    void afterChange(bool done);

    ItemListEditor& editor_;
    std::vector<StoredItem> items_;
    QTableWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* price_ = nullptr;
    QComboBox* tax_ = nullptr;
    QLineEdit* code_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* retire_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* count_ = nullptr;
    bool changed_ = false;
};

} // namespace ledger
