// The widget of a toolkit window: a frameless popup of fixed size that paints
// its background colour, then its persistent drawings in the order made, then
// runs its paint action.
#pragma once

#include "toolkit/internal.h"

#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace zolvaro::detail {

struct GradientDrawing {
    int top, left, bottom, right;
    Colour from, to;
    GradientDirection direction;
};

struct TextDrawing {
    int row, column;
    std::string text;
    Colour colour;
    Font font;
    std::optional<Colour> background;
};

struct LineDrawing {
    int row1, column1, row2, column2;
    Colour colour;
    int width;
};

struct Drawing {
    std::variant<GradientDrawing, TextDrawing, LineDrawing> shape;
};

// Paints one gradient into a rectangle of a painter, the end colours on its
// first and last pixel line (shared with the button surface).
void paintGradient(class QPainter& painter, const QRect& area, Colour from, Colour to,
                   GradientDirection direction);

class WindowWidget : public QWidget {
public:
    // The widget owns its record: both live until the widget is deleted.
    explicit WindowWidget(std::unique_ptr<WindowRecord> record);
    WindowRecord& record() const { return *record_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    // A key that the control with the focus left alone: the window's keys.
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::unique_ptr<WindowRecord> record_;
};

} // namespace zolvaro::detail
