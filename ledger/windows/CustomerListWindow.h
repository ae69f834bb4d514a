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

class CustomerListEditor;
struct Counterparty;
struct StoredCustomer;
struct TypedCustomer;

// Tools → 取引先: the business's customers in a list, a form to add or change one, a
// counterparty of the ledger made a customer, and the commands to retire one and to
// import a CSV file. Every command goes to the editor.
class CustomerListWindow : public QDialog {
    Q_OBJECT
public:
    CustomerListWindow(CustomerListEditor& editor, QWidget* parent = nullptr);
    ~CustomerListWindow() override;

    // Whether anything was added, changed, retired or imported while it was open.
    bool changed() const { return changed_; }

    void reload();
    void 追加() { save(0); }
    void 変更();
    void 廃止();
    void 取り込み();
    // The counterparty chosen below the list, put in the form to be added.
    void 発行先から();

private:
    void showCustomers(std::vector<StoredCustomer> customers);
    void showCounterparties(std::vector<Counterparty> parties);
    void fillForm(const TypedCustomer& typed);
    void fillFromSelected();
    void save(qint64 id);
    TypedCustomer typed() const;
    const StoredCustomer* selected() const;
    void setBusy(bool busy);
    void afterChange(bool done);

    CustomerListEditor& editor_;
    std::vector<StoredCustomer> customers_;
    QTableWidget* list_ = nullptr;
    std::vector<QLineEdit*> boxes_; // 名称, 敬称, 締日, 支払条件, メール, メモ
    QComboBox* parties_ = nullptr;
    QPushButton* fromParty_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* change_ = nullptr;
    QPushButton* retire_ = nullptr;
    QPushButton* import_ = nullptr;
    QLabel* count_ = nullptr;
    bool changed_ = false;
};

} // namespace ledger
