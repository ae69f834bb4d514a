#pragma once

#include <QColor>
#include <QImage>
#include <QString>

namespace documents {

enum class PageItemKind { Text, Line, Circle, Picture, Control };
enum class TextAlign { Left, Right, Centre };
// Screen-only controls: real widgets on screen, never drawn on paper.
enum class ControlKind { Button, TextBox, OptionButton };

inline const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
inline const QString kMincho = QStringLiteral("ＭＳ 明朝");
// The smallest size a text shrunk to fit its box is drawn at: below it, kanji on paper
// stop being read.
inline constexpr double kSmallestReadablePoints = 6.0;

// One laid-out element of a page; every position and size is in twips from the
// page's top-left corner.
struct PageItem {
    PageItemKind kind = PageItemKind::Text;
    QString name;

    // Box of a text, circle, picture or control. An auto-width text gives its right
    // edge as left + width; the renderer widens it to the left to hold its one line.
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;

    // Text: also the caption of a control.
    QString text;
    QString fontFace = kGothic;
    double pointSize = 9.0;
    bool bold = false;
    TextAlign align = TextAlign::Left;
    QColor color = Qt::black;
    bool transparent = false; // no background: what lies below shows through
    QColor background = Qt::white;
    bool border = false;
    bool autoWidth = false;
    // An amount: drawn on one line and whole, never wrapped or cut. A text wider than
    // its box keeps the box's right edge and runs past its left one.
    bool oneLine = false;
    // A fixed caption is drawn on one line and whole: its runs of full-width spaces
    // narrow until it fits, and what still does not fit runs past the right edge.
    bool caption = false;
    // Text that does not fit its box is drawn smaller until it does, down to
    // kSmallestReadablePoints, rather than cut: one line in a box of one line, every
    // line in a taller box. What does not fit even then is cut as any other text.
    bool shrinkToFit = false;

    // Line: end points and pen, thin (1) or thick (2).
    int x1 = 0;
    int y1 = 0;
    int x2 = 0;
    int y2 = 0;
    int lineWidth = 1;

    // Picture, stretched over the box.
    QImage picture;

    ControlKind control = ControlKind::Button;
    // A control's name for a screen reader where its caption does not say it (a text box).
    QString spokenName;
};

} // namespace documents
