#pragma once

#include <QObject>
#include <array>
#include <memory>

class QCompleter;
class QStandardItemModel;

// Kept out of view of moc, which cannot read the slip's field names.
namespace ledger {
class ItemOffers;
class LedgerWorker;
} // namespace ledger
namespace slip {
class SlipSession;
}

namespace app {

class MainWindow;

// The items offered as a line's 名称 is typed. The list is read once on the ledger's
// worker (when a 名称 first takes the focus, and again after the 品目 window changed it)
// and matched in memory at each keystroke; choosing an item fills the line and counts a
// use, and 数量 takes the focus.
class ItemNameCompleter : public QObject {
    Q_OBJECT
public:
    ItemNameCompleter(MainWindow& window, slip::SlipSession& session, ledger::LedgerWorker& worker);
    ~ItemNameCompleter() override;

    // Reads the list anew at the next focus of a 名称.
    void reload() { loaded_ = false; }
    // Line n's list (1 to 10).
    QCompleter* completer(int n) const { return completers_[static_cast<size_t>(n - 1)]; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void offer(int line, const QString& typed);
    void choose(int line, int index);

    MainWindow& window_;
    slip::SlipSession& session_;
    ledger::LedgerWorker& worker_;
    std::unique_ptr<ledger::ItemOffers> offers_;
    bool loaded_ = false;
    bool loading_ = false;
    std::array<QCompleter*, 10> completers_{};
    std::array<QStandardItemModel*, 10> models_{};
};

} // namespace app
