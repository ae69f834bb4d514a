#pragma once

#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace slip {
enum class SlipField;
} // namespace slip

namespace app {

class LineTaxBox;

// The main window's laid-out controls: the slip's fields with their captions,
// positions, sizes, tool tips and input-method modes, the ruled item table, the
// command buttons and the tab order. It holds no behaviour; the window binds the
// fields to the slip and gives the buttons their commands.
class SlipFieldTable {
public:
    // Width and height of the client area in twips: the frames end at 11775 and 9120.
    static constexpr int kClientWidth = 12015;
    static constexpr int kClientHeight = 9360;

    using RefusalTeller = std::function<void(QLineEdit* box, const QString& message)>;
    // Builds every control on the client area, which owns them. A typed field hands
    // tellRefusal itself and the sentence that says which character it refused and why.
    SlipFieldTable(QWidget* client, RefusalTeller tellRefusal);

    QLineEdit* field(slip::SlipField f) const;
    QCheckBox* tax1() const { return tax1_; }
    // Tax mark of item line n (1 to 10): non-taxable, and under today's rules reduced too.
    LineTaxBox* check(int n) const { return checks_[static_cast<size_t>(n - 1)]; }
    // Three-state marks, the column heading and the legend under today's rules.
    void showThreeStateMarks(bool on);

    // The buttons, each by its name, for the commands the window gives them.
    struct Buttons {
        QPushButton* issuer = nullptr;
        QPushButton* remarks = nullptr;
        QPushButton* newFile = nullptr;
        QPushButton* open = nullptr;
        QPushButton* save = nullptr;
        QPushButton* print = nullptr;
        QPushButton* compute = nullptr;
        QPushButton* help = nullptr;
        QPushButton* quit = nullptr;
    };
    const Buttons& buttons() const { return buttons_; }

    // Fields, buttons and marks in the order Tab walks them.
    void setTabOrder() const;

private:
    void buildSlipFrame(QWidget* client);
    void buildItemTable(QWidget* client);
    void buildTotals(QWidget* client);
    void buildCommandFrame(QWidget* client);

    // Every box is named for a screen reader as it is laid out: by the caption beside
    // it, which then belongs to it, or by the column or group its caption stands for.
    QLineEdit* addField(QWidget* client, slip::SlipField f, int left, int top, int width,
                        const QString& name);
    QLineEdit* addField(QWidget* client, slip::SlipField f, int left, int top, int width, QLabel* caption);
    static QPushButton* addButton(QWidget* client, const QString& name, const QString& caption, int left,
                                  int top, int width, int height);

    RefusalTeller tellRefusal_;
    std::vector<QLineEdit*> fields_; // by slip::SlipField
    QCheckBox* tax1_ = nullptr;
    std::vector<LineTaxBox*> checks_; // Check1 to Check10
    QLabel* marksHeading_ = nullptr;
    std::vector<QLabel*> marksLegend_;
    Buttons buttons_;
    std::vector<QPushButton*> commandButtons_; // New to End
};

} // namespace app
