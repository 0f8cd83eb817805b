// The owner-drawn push button. Its widget reaches one pixel beyond the button
// on every side, so that the painter can draw the frame ring just outside the
// button on the window below. What the painter draws goes into a picture that
// the button keeps: a paint that draws only part of the button (the caption
// of a pressed button) lands on what the last paint left, as on a surface that
// keeps its pixels.
#include "markup/text.h"
#include "toolkit/internal.h"
#include "toolkit/window_widget.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace zolvaro::detail {

namespace {

// Turns Qt events into owner-draw requests and makes the button answer to property and method
// names. defineButton places an OwnerButtonWidget and wraps it in a ButtonControl, which reads and
// writes the widget's caption and geometry. On a paint the widget compares its state bits with
// those of the last paint, chooses what to redraw and hands the registered painter a request with
// an ImageSurface over the kept picture. If there is no painter, or it does not return 1, a plain
// button is drawn instead.
class ImageSurface : public DrawingSurface {
public:
    // Captions are drawn without antialiasing, pixel for pixel as the button's
    // engraved and shifted looks expect.
    ImageSurface(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {
        font_.setStyleStrategy(QFont::NoAntialias);
        // Set after the strategy, because the painter takes a copy of the font. textMetrics
        // measures the same font_, so measured and drawn text agree.
        painter_.setFont(font_);
    }

    void fillGradient(Rectangle area, Colour from, Colour to,
                      GradientDirection direction) override {
        paintGradient(painter_, toRect(area), from, to, direction);
    }

    void drawOutline(Rectangle area, Colour colour, int cornerSize) override {
        painter_.setPen(toQColor(colour));
        painter_.setBrush(Qt::NoBrush);
        // A one-pixel pen draws the right and bottom lines at left + width and top + height, hence
        // the extra 1: an area from 0 to 80 gets its lines in columns 0 and 79, inside the area.
        const QRect outline(area.left, area.top, area.right - area.left - 1,
                            area.bottom - area.top - 1);
        // cornerSize is the full width of the corner's ellipse and Qt wants radii, so 5 becomes
        // 2.5.
        if (cornerSize > 0)
            painter_.drawRoundedRect(outline, cornerSize / 2.0, cornerSize / 2.0);
        else
            painter_.drawRect(outline);
    }

    void drawFocusMark(Rectangle area, Colour first, Colour second) override {
        paintFocusMark(painter_, toRect(area), toQColor(first), toQColor(second));
    }

    void drawText(Rectangle box, const std::string& text, Colour colour) override {
        // Saved and restored so that the clip to this box does not cut off what the painter draws
        // next.
        painter_.save();
        const QRect area = toRect(box);
        painter_.setClipRect(area);
        painter_.setPen(toQColor(colour));
        painter_.drawText(area, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                          toQt(REPLACETEXT(text, "\r\n", "\n")));
        painter_.restore();
    }

    TextMetrics textMetrics() const override {
        const QFontMetrics metrics(font_);
        return {metrics.ascent() + metrics.descent(), metrics.descent()};
    }

    Colour systemColour(SystemColour which) const override {
        // The application's palette, not the button's own; any value other than Highlight3D gets
        // the dark shade.
        const QPalette palette = QApplication::palette();
        return fromQColor(palette.color(QPalette::Active, which == SystemColour::Highlight3D
                                                              ? QPalette::Light
                                                              : QPalette::Dark));
    }

private:
    // right and bottom are exclusive: left 0 and right 80 make a width of 80 whose last column is
    // 79.
    static QRect toRect(Rectangle area) {
        return QRect(area.left, area.top, area.right - area.left, area.bottom - area.top);
    }

    QPainter& painter_;
    QFont font_;
};

class OwnerButtonWidget : public QAbstractButton {
public:
    explicit OwnerButtonWidget(QWidget* parent) : QAbstractButton(parent) {
        setAttribute(Qt::WA_Hover);
        setMouseTracking(true);
    }

    // Shared: ButtonControl writes the caption, setHover the hover flag, and each draw request
    // carries its address to the painter.
    OwnerButtonState state;

protected:
    // Leaves the outer ring out of the clickable area: in a widget 82 pixels wide, x from 1 to 80
    // counts.
    bool hitButton(const QPoint& position) const override {
        return rect().adjusted(1, 1, -1, -1).contains(position);
    }

    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        setHover(true);
    }

    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        setHover(false);
    }

    void paintEvent(QPaintEvent*) override {
        // The first paint and any change of size start from a transparent picture, so the window
        // below shows through wherever nothing is drawn.
        if (picture_.size() != size()) {
            picture_ = QImage(size(), QImage::Format_ARGB32_Premultiplied);
            picture_.fill(Qt::transparent);
        }
        {
            // The enclosing braces end this painter before the picture is drawn on the widget.
            QPainter painter(&picture_);
            // Puts the button's own corner at 0, 0; the frame ring is then reached at coordinate
            // -1.
            painter.translate(1, 1);
            paintRequest(painter);
        }
        QPainter(this).drawImage(0, 0, picture_);
    }

private:
    void setHover(bool hover) {
        if (state.hover == hover)
            return;
        state.hover = hover;
        // At once: a press that follows finds the hover picture in place.
        repaint();
    }

    // Enter clicks the focused button as Space does.
    void keyPressEvent(QKeyEvent* event) override {
        // Enter on the numeric keypad carries KeypadModifier, so that one is ignored; with Shift,
        // Ctrl or Alt the key goes on to the base class.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
            (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            event->accept();
            click();
            return;
        }
        QAbstractButton::keyPressEvent(event);
    }

    // StateFocusMarkHidden is set only together with StateFocused.
    unsigned currentState() const {
        return (isDown() ? StatePressed : 0u) | (isEnabled() ? 0u : StateDisabled) |
               (hasFocus() ? StateFocused : 0u) |
               (hasFocus() && !keyboardCuesShown() ? StateFocusMarkHidden : 0u);
    }

    void paintRequest(QPainter& painter) {
        const unsigned now = currentState();
        unsigned reasons = DrawWhole;
        // A change of the pressed bit wins over a change of focus: from 0 to pressed and focused
        // asks for DrawSelection alone, while `now` still carries both bits. With neither bit
        // changed, as after a new caption or a hover, the whole button is drawn.
        if ((now ^ lastState_) & StatePressed)
            reasons = DrawSelection;
        else if ((now ^ lastState_) & StateFocused)
            reasons = DrawFocus;
        lastState_ = now;
        ImageSurface surface(painter, font());
        // The rectangle is the button without its ring: a widget of 82 by 32 gives 0, 0, 80, 30.
        OwnerDrawRequest request{&surface, DrawnControlKind::PushButton,
                                 &state,   Rectangle{0, 0, width() - 2, height() - 2},
                                 reasons,  now};
        const OwnerDrawPainter& paint = ownerDrawPainter();
        if (!paint || paint(request) != 1)
            paintPlain(painter);
    }

    // Without a painter: a plain flat button.
    void paintPlain(QPainter& painter) {
        const QRect area(0, 0, width() - 2, height() - 2);
        painter.fillRect(area, palette().color(QPalette::Button));
        painter.setPen(palette().color(QPalette::Dark));
        painter.drawRect(area.adjusted(0, 0, -1, -1));
        painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                       QPalette::ButtonText));
        painter.drawText(area, Qt::AlignCenter, toQt(REPLACETEXT(state.caption, "\r\n", "\n")));
    }

    QImage picture_;
    unsigned lastState_ = 0;
};

class ButtonControl : public WidgetControl {
public:
    // The caption must be stored before nameAfterCaption reads it. The click connection captures
    // this and has no context object, so the control has to live as long as the button can emit
    // clicked.
    ButtonControl(WindowRecord& window, const std::string& name, OwnerButtonWidget* button,
                  const ButtonOptions& options)
        : WidgetControl(window, name, button), button_(button), spokenText_(options.spokenText) {
        button->state.caption = options.caption;
        nameAfterCaption();
        if (!options.toolTip.empty())
            button->setToolTip(toQt(options.toolTip));
        QObject::connect(button, &QAbstractButton::clicked,
                         [this, action = options.onClick] { runAction(action); });
    }

    bool invoke(const std::string& method, const PropertyValue& argument) override {
        if (method != "CLICK")
            return WidgetControl::invoke(method, argument);
        // False tells the caller that nothing was clicked. isHidden looks at the button's own
        // hiding, not at whether its window is on screen.
        if (!button_->isEnabled() || button_->isHidden())
            return false;
        button_->click();
        return true;
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "CAPTION" || property == "VALUE")
            return button_->state.caption;
        if (property == "WIDTH")
            return button_->width() - 2;
        if (property == "HEIGHT")
            return button_->height() - 2;
        // Undoes the shift made by set: ROW 10 moves the widget to y 9 and reads back as 10.
        if (property == "ROW")
            return button_->y() + 1;
        if (property == "COL")
            return button_->x() + 1;
        return WidgetControl::get(property, index);
    }

    // The widget reaches one pixel beyond the button on every side.
    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "CAPTION") {
            button_->state.caption = value.text();
            nameAfterCaption();
            // Queues a paint; a new caption changes no state bit, so by itself it leads to
            // DrawWhole.
            button_->update();
        } else if (property == "ROW") {
            button_->move(button_->x(), value.integer() - 1);
        } else if (property == "COL") {
            button_->move(value.integer() - 1, button_->y());
        } else if (property == "WIDTH") {
            button_->resize(value.integer() + 2, button_->height());
        } else if (property == "HEIGHT") {
            button_->resize(button_->width(), value.integer() + 2);
        } else {
            return WidgetControl::set(property, index, value);
        }
        return true;
    }

private:
    // The accessible name: the caption as a screen reader is to say it.
    void nameAfterCaption() {
        const std::string& caption = button_->state.caption;
        button_->setAccessibleName(toQt(spokenText_ ? spokenText_(caption) : caption));
    }

    OwnerButtonWidget* button_;
    // Optional; when empty, the caption itself becomes the accessible name.
    std::function<std::string(const std::string&)> spokenText_;
};

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

// False, with nothing created, when the window is unknown.
bool defineButton(const std::string& window, const std::string& name, Placement placement,
                  const ButtonOptions& options) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* button = new OwnerButtonWidget(record->widget());
    // Widens the placement by the ring: row 5, column 20, 80 by 30 becomes column 19, row 4, 82 by
    // 32.
    placeWidget(*record, button,
                Placement{placement.column - 1, placement.row - 1, placement.width + 2,
                          placement.height + 2},
                options.font);
    return addControl(*record, new ButtonControl(*record, name, button, options), button);
}

} // namespace zolvaro
