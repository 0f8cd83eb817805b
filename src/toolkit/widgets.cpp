// The small widgets of the control kinds.
#include "toolkit/widgets.h"

#include "toolkit/internal.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace zolvaro::detail {

namespace {
// Turns mouse and key events into a label's callbacks and paints a flat progress bar. All labels
// share one remembered press position, held in a function-local static: each new press overwrites
// the last, and a Space press runs the actions without touching it. Mouse and key events that no
// callback takes go on to QLabel.
QPoint& pressPosition() {
    static QPoint position;
    return position;
}
} // namespace

QPoint lastPressPosition() {
    return pressPosition();
}

void rememberPress(QPoint screenPosition) {
    pressPosition() = screenPosition;
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !onPress) {
        QLabel::mousePressEvent(event);
        return;
    }
    // Stored before the action runs, so that onPress can already read it through
    // lastPressPosition.
    rememberPress(event->globalPosition().toPoint());
    event->accept();
    onPress();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && onRelease && rect().contains(event->pos())) {
        event->accept();
        onRelease();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier &&
        (onPress || onRelease)) {
        event->accept();
        // A copy: the action may release the label.
        const std::function<void()> release = onRelease;
        if (onPress)
            onPress();
        if (release)
            release();
        return;
    }
    QLabel::keyPressEvent(event);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (!hasFocus() || !keyboardCuesShown())
        return;
    QPainter painter(this);
    const QColor text = palette().color(QPalette::WindowText);
    // Without a filled background of its own the label takes the inverse of its text colour: black
    // text gives white.
    const QColor back = autoFillBackground()
                            ? palette().color(QPalette::Window)
                            : QColor(255 - text.red(), 255 - text.green(), 255 - text.blue());
    paintFocusMark(painter, rect().adjusted(1, 1, -2, -2), text, back);
}

void ProgressWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), toQColor(background));
    const int span = maximum - minimum;
    // An empty or reversed range leaves just the background and keeps the division below from
    // meeting zero.
    if (span <= 0)
        return;
    const int filled = std::clamp(value - minimum, 0, span);
    // Widened so that the product cannot overflow int; the division rounds down: 150 pixels at 33
    // of 100 fill 49.
    const int width = static_cast<int>(static_cast<long long>(this->width()) * filled / span);
    painter.fillRect(QRect(0, 0, width, height()), toQColor(bar));
}

} // namespace zolvaro::detail
