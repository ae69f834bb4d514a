#pragma once

#include "platform/Twips.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace app::layout {

// Controls placed in twips as the dialogs' layouts give them.
inline constexpr int kLabelHeight = 255;
inline constexpr int kTextBoxHeight = 270;

// Without a width the label is as wide as its text.
inline QLabel* label(QWidget* parent, const QString& name, const QString& text, int left, int top,
                     int width = 0, int height = kLabelHeight) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    if (width > 0) {
        label->setGeometry(platform::twipRect(left, top, width, height));
        label->setWordWrap(height > kLabelHeight);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else {
        label->adjustSize();
        label->move(platform::twipsToPixels(left), platform::twipsToPixels(top));
        label->resize(label->width(), platform::twipsToPixels(height));
    }
    return label;
}

inline QLineEdit* textBox(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setGeometry(platform::twipRect(left, top, width, kTextBoxHeight));
    return edit;
}

inline QPushButton* button(QWidget* parent, const QString& name, const QString& caption, int left, int top,
                           int width, int height) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setGeometry(platform::twipRect(left, top, width, height));
    return button;
}

// A fixed-size dialog of the given client size with a close box and no minimise or maximise box.
inline void fixDialog(QDialog* dialog, int width, int height) {
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(platform::twipsToPixels(width), platform::twipsToPixels(height));
}

} // namespace app::layout
