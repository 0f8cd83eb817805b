// Small widgets behind the control kinds: a label that reports the mouse
// button going down, a smooth progress bar, and the mouse press that the
// window dragging starts from.
#pragma once

#include "toolkit/colour.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace zolvaro::detail {

// The screen position of the last press of the left mouse button on a
// control of the toolkit.
QPoint lastPressPosition();
void rememberPress(QPoint screenPosition);

// The dynamic property of a label that holds its pressed state for assistive
// technology (absent: the label is no toggle).
inline constexpr const char* pressedPropertyName = "zolvaroPressed";
// The object name of a browse box's frame around its text and button, which
// assistive technology sees as a group.
inline constexpr const char* browseBoxObjectName = "zolvaro-browse-box";

// The dynamic property of a widget that assistive technology is not to see
// (a picture beside the label that names it, a drag area for the mouse).
inline constexpr const char* hiddenFromReadersPropertyName = "zolvaroHiddenFromReaders";

// A label that reports the mouse button going down. One with a press action
// is reached by Tab and pressed by Space; while it has the focus and the
// keyboard is in use it shows a focus mark in its text colour and background.
class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onPress;   // the left button went down
    std::function<void()> onRelease; // the left button came up over the label
    // What a screen reader says for the text; none: the text.
    std::function<QString(const QString& text)> spokenText;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

class ProgressWidget : public QWidget {
public:
    explicit ProgressWidget(QWidget* parent) : QWidget(parent) {}
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    Colour background;
    Colour bar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace zolvaro::detail
