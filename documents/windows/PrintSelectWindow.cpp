/*
 * Builds the fixed document-choice window: two wrapped labels, a column with one button per
 * document kind, a separator and a close button. Each kind button asks the PreviewOpener, captured
 * by reference in its slot, to open that kind's preview modally over this window. The opener must
 * therefore outlive the window.
 */
#include "documents/windows/PrintSelectWindow.h"

#include "documents/windows/PreviewOpener.h"
#include "platform/windows/EnterPressesButton.h"
#include "platform/windows/WindowLayout.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace documents {

namespace {
constexpr int kWidth = 5235;
constexpr int kHeight = 7485;
constexpr int kButtonLeft = 1320;
constexpr int kButtonWidth = 2295;
constexpr int kButtonHeight = 495;
} // namespace

PrintSelectWindow::PrintSelectWindow(PreviewOpener& opener, QWidget* parent)
    : QDialog(parent, platform::kFixedWindowFlags) {
    setObjectName(QStringLiteral("PrintSelect"));
    setWindowTitle(QStringLiteral("印刷する形式"));
    setFixedSize(platform::twipsToPixels(kWidth), platform::twipsToPixels(kHeight));

    const auto addText = [this](const QString& name, const QString& text, int top) {
        auto* label = new QLabel(text, this);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        platform::place(label, name, {120, top, kWidth - 240, 255});
        // Grows the label from its nominal 255 twips to the height its wrapped text needs at that
        // width.
        label->resize(label->width(), label->heightForWidth(label->width()));
    };
    addText(QStringLiteral("Label1"), QStringLiteral("印刷プレビューを表示し、印刷します。"), 120);
    addText(QStringLiteral("Label2"),
            QStringLiteral("以下のボタンを押すと、各書類の印刷プレビューを表示できます。"), 480);

    for (DocumentKind kind : kAllDocumentKinds) {
        const DocumentKindInfo& info = kindInfo(kind);
        // Tops step by 720 twips with the kind's index. The first is at 1440 and the seventh at
        // 5760, ending at 6255 above the separator at 6465.
        auto* button =
            platform::place(new QPushButton(info.selectCaption, this), info.selectButton,
                            {kButtonLeft, 1440 + 720 * static_cast<int>(kind), kButtonWidth, kButtonHeight});
        // With auto-default off, Enter never falls to this button as the dialog's default.
        button->setAutoDefault(false);
        button->setEnabled(PreviewOpener::available(kind));
        // The preview's parent is this window, so the choice stays open underneath while the
        // preview runs.
        connect(button, &QPushButton::clicked, this,
                [this, &opener, kind] { opener.openPreview(kind, this); });
    }

    auto* separator = platform::place(new QFrame(this), QStringLiteral("Line1"), {0, 6480 - 15, kWidth, 30});
    separator->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto* close =
        platform::place(new QPushButton(QStringLiteral("閉じる (&Close)"), this), QStringLiteral("Command5"),
                        {kButtonLeft, 6720, kButtonWidth, kButtonHeight});
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    platform::EnterPressesButton::installOn(this);
}

} // namespace documents
