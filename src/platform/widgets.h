// Small widgets behind the control kinds: a label that reports the mouse
// button going down, a smooth progress bar, and the mouse press that the
// window dragging starts from.
#pragma once

#include "platform/colour.h"

#include <QLabel>
#include <QPoint>
#include <QWidget>
#include <functional>

namespace zolvaro::detail {

// The screen position of the last press of the left mouse button on a
// control of the toolkit.
QPoint lastPressPosition();
void rememberPress(QPoint screenPosition);

class ClickLabel : public QLabel {
public:
    explicit ClickLabel(QWidget* parent) : QLabel(parent) {}
    std::function<void()> onPress;   // the left button went down
    std::function<void()> onRelease; // the left button came up over the label

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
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
