// Painting a toolkit window: background, persistent drawings, paint action;
// and the window's reaction to being closed or activated from outside.
#include "toolkit/window_widget.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>

namespace zolvaro::detail {

// Paints a window from its record and turns closing, activation and keys into calls on that
// record. A repaint runs from bottom to top: background, stored drawings, then the paint action,
// which can therefore draw over both. Painting, closing and activation test the record's released
// flag first, so that a released window runs no paint or focus action and is not released twice.
void paintGradient(QPainter& painter, const QRect& area, Colour from, Colour to,
                   GradientDirection direction) {
    if (area.isEmpty())
        return;
    // The gradient's ends lie on the centres of the first and the last line.
    const bool downward = direction == GradientDirection::Downward;
    // QRect's bottom and right are the last pixel inside, not one past it: rows 10 to 19 give ends
    // at 10.5 and 19.5.
    const QPointF start = downward ? QPointF(0, area.top() + 0.5) : QPointF(area.left() + 0.5, 0);
    const QPointF end = downward ? QPointF(0, area.bottom() + 0.5) : QPointF(area.right() + 0.5, 0);
    // An area one line thick puts both ends on the same point, which leaves the gradient no
    // direction; the start colour fills it.
    if (start == end) {
        painter.fillRect(area, toQColor(from));
        return;
    }
    QLinearGradient gradient(start, end);
    gradient.setColorAt(0, toQColor(from));
    gradient.setColorAt(1, toQColor(to));
    painter.fillRect(area, gradient);
}

namespace {

void paintText(QPainter& painter, const TextDrawing& text) {
    const QFont font = toQFont(text.font);
    const QFontMetrics metrics(font);
    const QString shown = toQt(text.text);
    if (text.background) {
        painter.fillRect(
            QRect(text.column, text.row, metrics.horizontalAdvance(shown), metrics.height()),
            toQColor(*text.background));
    }
    painter.setFont(font);
    painter.setPen(toQColor(text.colour));
    // drawText wants the baseline while the drawing's row is the top of the text: row 40 with an
    // ascent of 12 draws at 52.
    painter.drawText(QPoint(text.column, text.row + metrics.ascent()), shown);
}

// Both end points belong to the line; a wide line grows downward (a
// horizontal one) or to the right (a vertical one).
void paintLine(QPainter& painter, const LineDrawing& line) {
    // A width of zero or less still draws one pixel.
    const int width = std::max(1, line.width);
    const QColor colour = toQColor(line.colour);
    if (line.row1 == line.row2 || line.column1 == line.column2) {
        // The corners are sorted because end points may come in either order, and a QRect made
        // from reversed ones would be empty. Columns 10 to 20 cover 11 pixels.
        const QRect area(
            QPoint(std::min(line.column1, line.column2), std::min(line.row1, line.row2)),
            QPoint(std::max(line.column1, line.column2), std::max(line.row1, line.row2)));
        // Width 3 on row 5 fills rows 5 to 7. A single point passes the row test and so grows
        // downward.
        painter.fillRect(line.row1 == line.row2 ? area.adjusted(0, 0, 0, width - 1)
                                                : area.adjusted(0, 0, width - 1, 0),
                         colour);
        return;
    }
    // A slanted line is drawn with a pen, which spreads its width to both sides of the line
    // instead of to one.
    QPen pen(colour);
    pen.setWidth(width);
    painter.setPen(pen);
    painter.drawLine(line.column1, line.row1, line.column2, line.row2);
}

} // namespace

WindowWidget::WindowWidget(std::unique_ptr<WindowRecord> record)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), record_(std::move(record)) {
    // Qt no longer clears the widget before a paint event, so paintEvent must cover the whole area
    // itself; its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void WindowWidget::paintEvent(QPaintEvent*) {
    {
        // The inner block ends this painter before the paint action runs: a widget allows one
        // active painter at a time.
        QPainter painter(this);
        painter.fillRect(rect(), toQColor(record_->options().background));
        for (const Drawing& drawing : record_->drawings()) {
            if (const auto* gradient = std::get_if<GradientDrawing>(&drawing.shape)) {
                paintGradient(painter,
                              QRect(QPoint(gradient->left, gradient->top),
                                    QPoint(gradient->right, gradient->bottom)),
                              gradient->from, gradient->to, gradient->direction);
            } else if (const auto* text = std::get_if<TextDrawing>(&drawing.shape)) {
                paintText(painter, *text);
            } else if (const auto* line = std::get_if<LineDrawing>(&drawing.shape)) {
                paintLine(painter, *line);
            }
        }
    }
    if (!record_->released)
        runPaintAction(record_->name(), record_->options().onPaint);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
    // Just a close coming from the window system is offered to the hot key; close() called by the
    // program skips it. When the hot key takes it, ignoring the event keeps the window open.
    if (event->spontaneous() && !record_->released && runCloseHotKey(*this)) {
        event->ignore();
        return;
    }
    event->accept();
    if (!record_->released)
        releaseWindow(*record_);
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The event comes on losing activation as well as on gaining it; isActiveWindow picks out the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !record_->released)
        runAction(record_->name(), "", record_->options().onGotFocus);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    if (runWindowKey(*record_, event->key(), event->modifiers())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace zolvaro::detail
