// The simple control kinds: label, picture, bitmap button, hyperlink,
// progress bar, spinner and timer.
#include "markup/text.h"
#include "platform/internal.h"
#include "platform/timer_control.h"
#include "platform/widgets.h"
#include "platform/window_widget.h"

#include <QAccessible>
#include <QPalette>
#include <QPixmap>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

namespace zolvaro::detail {

namespace {

// Line breaks of the program's texts (CR LF) as the widgets show them.
QString shownLines(const std::string& text) {
    // The replacement changes only what is shown: the caller's stored text keeps its CR LF, so
    // "a\r\nb" appears on two lines and still reads back unchanged.
    return toQt(REPLACETEXT(text, "\r\n", "\n"));
}

// Sets the colour in the three palette roles that text may be drawn with. The Disabled group is
// left out on purpose of effect: a disabled widget keeps the greyed text of its palette.
void setTextColour(QWidget& widget, Colour colour) {
    QPalette palette = widget.palette();
    for (auto group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::WindowText, toQColor(colour));
        palette.setColor(group, QPalette::Text, toQColor(colour));
        palette.setColor(group, QPalette::ButtonText, toQColor(colour));
    }
    widget.setPalette(palette);
}

// Without a colour this only switches the filling off, so whatever lies beneath the widget shows
// through; the palette keeps its earlier background.
void setBackground(QWidget& widget, std::optional<Colour> colour) {
    widget.setAutoFillBackground(colour.has_value());
    if (!colour)
        return;
    QPalette palette = widget.palette();
    // Disabled is included here, unlike in setTextColour, so that the background does not change
    // when the widget is disabled.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Window, toQColor(*colour));
        palette.setColor(group, QPalette::Base, toQColor(*colour));
    }
    widget.setPalette(palette);
}

// Keeps the text and colours in the program's own form beside the widget, so that get answers from
// these fields and nothing has to be converted back from Qt. set must therefore change the field
// and the widget together.
class LabelControl : public WidgetControl {
public:
    LabelControl(WindowRecord& window, const std::string& name, ClickLabel* label,
                 const LabelOptions& options)
        : WidgetControl(window, name, label), label_(label), text_(options.text),
          fontColour_(options.fontColour), background_(options.background),
          fitText_(options.fitText) {
        // Left to itself QLabel guesses the format, and a text containing something like <b> would
        // be taken for markup instead of being shown as written.
        label->setTextFormat(Qt::PlainText);
        // QLabel centres vertically by default; AlignTop keeps a short text at the top of a tall
        // label.
        label->setAlignment(toQtAlignment(options.alignment) | Qt::AlignTop);
        if (options.border == Border::Sunken) {
            label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            label->setLineWidth(1);
        }
        if (!options.toolTip.empty())
            label->setToolTip(toQt(options.toolTip));
        setTextColour(*label, fontColour_);
        setBackground(*label, background_);
        // Only a label with an action gets onPress and a place in the Tab order. invoke relies on
        // this: an empty onPress means that the label cannot be clicked.
        if (options.onClick) {
            label->onPress = [this, action = options.onClick] { runAction(action); };
            label->setFocusPolicy(Qt::TabFocus);
        }
        // The program's function works on the program's encoding, so the text is converted on the
        // way in and the answer on the way out.
        if (options.spokenText)
            label->spokenText = [spoken = options.spokenText](const QString& text) {
                return toQt(spoken(fromQt(text)));
            };
        // Comes last because adjustSize measures the label with the frame and alignment set above.
        showText();
    }

    // Lets the program click the label. The answer is false, and nothing runs, when there is no
    // action or the label is disabled or hidden. isHidden looks at the label itself, so a label
    // that merely waits in a window not yet shown does not count as hidden.
    bool invoke(const std::string& method, const PropertyValue& argument) override {
        if (method != "CLICK")
            return WidgetControl::invoke(method, argument);
        if (!label_->onPress || !label_->isEnabled() || label_->isHidden())
            return false;
        label_->onPress();
        return true;
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE" || property == "CAPTION")
            return text_;
        if (property == "FONTCOLOR")
            return fontColour_;
        // A label without a background answers with a default-made Colour, since the property has
        // no way to say "none".
        if (property == "BACKCOLOR")
            return background_.value_or(Colour{});
        // Before the first set the property does not exist; Qt then gives an invalid QVariant,
        // which reads as false.
        if (property == "PRESSED")
            return label_->property(pressedPropertyName).toBool();
        return WidgetControl::get(property, index);
    }

    // Returns true when the property was handled here. Unknown names go to the base class, whose
    // answer is passed on.
    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "VALUE" || property == "CAPTION") {
            text_ = value.text();
            showText();
        } else if (property == "FONTCOLOR") {
            fontColour_ = value.colour();
            setTextColour(*label_, fontColour_);
        } else if (property == "BACKCOLOR") {
            background_ = value.colour();
            setBackground(*label_, background_);
        } else if (property == "PRESSED") {
            setPressed(value.flag());
            return true;
        } else {
            return WidgetControl::set(property, index, value);
        }
        label_->update();
        return true;
    }

private:
    // Stores the state and tells assistive technology of a change. The first call is announced
    // even for false, because no earlier value was valid; a second false after it is silent.
    void setPressed(bool pressed) {
        // Must be read before setProperty, which overwrites it.
        const QVariant before = label_->property(pressedPropertyName);
        label_->setProperty(pressedPropertyName, pressed);
        if (before.isValid() && before.toBool() == pressed)
            return;
        // The bits say which states changed, not what they are now; a screen reader asks for the
        // new values itself.
        QAccessible::State changed;
        changed.checked = true;
        changed.pressed = true;
        QAccessibleStateChangeEvent event(label_, changed);
        QAccessible::updateAccessibility(&event);
    }

    // With fitText_ the label takes the size of each new text, so the width and height it was
    // placed with no longer hold.
    void showText() {
        label_->setText(shownLines(text_));
        if (fitText_)
            label_->adjustSize();
    }

    ClickLabel* label_;
    // With CR LF line breaks, as the program gave it; shownLines converts only for display.
    std::string text_;
    Colour fontColour_;
    // Empty means that the label paints no background of its own.
    std::optional<Colour> background_;
    bool fitText_;
};

class ImageControl : public WidgetControl {
public:
    ImageControl(WindowRecord& window, const std::string& name, ClickLabel* label,
                 const ImageOptions& options)
        : WidgetControl(window, name, label), label_(label), picture_(options.picture) {
        // Only ToSize scales the picture to the label. Otherwise it keeps its own size, drawn from
        // the upper left corner.
        label->setScaledContents(options.stretch == Stretch::ToSize);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        if (options.onClick)
            label->onPress = [this, action = options.onClick] { runAction(action); };
        label->setPixmap(bitmapByName(picture_));
    }

    PropertyValue get(const std::string& property, int index) const override {
        // VALUE is a second name for reading only; set accepts PICTURE and hands VALUE to the base
        // class.
        if (property == "PICTURE" || property == "VALUE")
            return picture_;
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property != "PICTURE")
            return WidgetControl::set(property, index, value);
        picture_ = value.text();
        label_->setPixmap(bitmapByName(picture_));
        return true;
    }

private:
    ClickLabel* label_;
    std::string picture_;
};

class BitmapButtonControl : public WidgetControl {
public:
    BitmapButtonControl(WindowRecord& window, const std::string& name, QToolButton* button,
                        const BitmapButtonOptions& options)
        : WidgetControl(window, name, button), button_(button), picture_(options.picture) {
        button->setAutoRaise(true);
        // A click leaves the keyboard focus where it was, for instance in a field being filled in.
        button->setFocusPolicy(Qt::NoFocus);
        if (!options.toolTip.empty())
            button->setToolTip(toQt(options.toolTip));
        showPicture();
        // The connection lasts as long as the button, and the lambda uses this, so the control
        // must not be destroyed before the button stops sending signals.
        QObject::connect(button, &QToolButton::clicked,
                         [this, action = options.onClick] { runAction(action); });
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "PICTURE")
            return picture_;
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property != "PICTURE")
            return WidgetControl::set(property, index, value);
        picture_ = value.text();
        showPicture();
        return true;
    }

private:
    // The icon size follows the picture: one of 48 by 32 pixels gets an icon size of 48 by 32.
    // With the style's default size a larger picture would be shrunk.
    void showPicture() {
        const QPixmap pixmap = bitmapByName(picture_);
        button_->setIcon(QIcon(pixmap));
        button_->setIconSize(pixmap.size());
    }

    QToolButton* button_;
    std::string picture_;
};

// A label that opens an address when released. The address is fixed at definition; only the shown
// text can be read back, and it is read from the label because no copy is kept here.
class HyperlinkControl : public WidgetControl {
public:
    HyperlinkControl(WindowRecord& window, const std::string& name, ClickLabel* label,
                     const HyperlinkOptions& options)
        : WidgetControl(window, name, label), address_(options.address),
          onNotOpened_(options.onNotOpened) {
        label->setTextFormat(Qt::PlainText);
        label->setText(toQt(options.text));
        label->setCursor(Qt::PointingHandCursor);
        label->setFocusPolicy(Qt::TabFocus);
        setTextColour(*label, options.fontColour);
        // The press itself does nothing; the address is opened by onRelease below.
        label->onPress = [] {};
        label->onRelease = [this] {
            // The action carries its own copies of the address and the callback, so it does not
            // touch this control while it runs, even if the callback releases it.
            runAction([address = address_, onNotOpened = onNotOpened_] {
                // onNotOpened runs inside the same action, so ACTIONWINDOWNAME and
                // ACTIONCONTROLNAME still name this link there.
                if (!OPENADDRESS(address) && onNotOpened)
                    onNotOpened(address);
            });
        };
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE" || property == "CAPTION")
            return fromQt(static_cast<QLabel*>(widget())->text());
        return WidgetControl::get(property, index);
    }

private:
    std::string address_;
    std::function<void(const std::string&)> onNotOpened_;
};

// Holds no values of its own: get and set work directly on the public fields of the widget, which
// DEFINEPROGRESSBAR fills first.
class ProgressBarControl : public WidgetControl {
public:
    ProgressBarControl(WindowRecord& window, const std::string& name, ProgressWidget* bar)
        : WidgetControl(window, name, bar), bar_(bar) {}

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE")
            return bar_->value;
        if (property == "RANGEMAX")
            return bar_->maximum;
        if (property == "BACKCOLOR")
            return bar_->background;
        if (property == "FONTCOLOR")
            return bar_->bar;
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        // Stored as given, without comparing it with the range here.
        if (property == "VALUE")
            bar_->value = value.integer();
        else if (property == "RANGEMAX")
            bar_->maximum = value.integer();
        else
            return WidgetControl::set(property, index, value);
        // Only asks for a repaint. During a long action the new value appears once events are
        // processed, for example through DOEVENTS.
        bar_->update();
        return true;
    }

private:
    ProgressWidget* bar_;
};

// A spin box whose text (which a screen reader reads as its value) is the
// spoken form of its value, when it has one.
class SpokenSpinBox : public QSpinBox {
public:
    explicit SpokenSpinBox(QWidget* parent) : QSpinBox(parent) {}
    // When empty, the three overrides below behave as in a plain QSpinBox.
    std::function<std::string(int value)> spokenValue;

protected:
    QString textFromValue(int value) const override {
        return spokenValue ? toQt(spokenValue(value)) : QSpinBox::textFromValue(value);
    }
    // There is no inverse of spokenValue, so the range is searched for the value with this text.
    // With 1 to 3 spoken as "one", "two", "three", the text "two" fails at 1 and matches at 2. If
    // two values share a text, the lower one wins; a text without a match is read as a number.
    int valueFromText(const QString& text) const override {
        for (int value = minimum(); spokenValue && value <= maximum(); ++value) {
            if (textFromValue(value) == text)
                return value;
        }
        return QSpinBox::valueFromText(text);
    }
    // The plain validation would reject words. A text that matches a value is Acceptable; anything
    // else is Intermediate, so an unfinished "tw" may stand while it is typed.
    QValidator::State validate(QString& text, int& position) const override {
        if (!spokenValue)
            return QSpinBox::validate(text, position);
        for (int value = minimum(); value <= maximum(); ++value) {
            if (textFromValue(value) == text)
                return QValidator::Acceptable;
        }
        return QValidator::Intermediate;
    }
};

class SpinnerControl : public WidgetControl {
public:
    SpinnerControl(WindowRecord& window, const std::string& name, SpokenSpinBox* spinner,
                   const SpinnerOptions& options)
        : WidgetControl(window, name, spinner), spinner_(spinner) {
        // Set before the range and value, so that the text they produce is already in the spoken
        // form.
        spinner->spokenValue = options.spokenValue;
        // Must precede setValue, which limits the value to the current range. Against Qt's default
        // range of 0 to 99, a start value of 150 would become 99.
        spinner->setRange(options.minimum, options.maximum);
        spinner->setSingleStep(1);
        // Stepping up from the maximum continues at the minimum, and the other way round.
        spinner->setWrapping(true);
        spinner->setValue(options.value);
        // Connected last, so that setting the start value does not run onChange. A later set of
        // VALUE to a different number does run it.
        QObject::connect(spinner, &QSpinBox::valueChanged,
                         [this, action = options.onChange] { runAction(action); });
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE")
            return spinner_->value();
        if (property == "RANGEMAX")
            return spinner_->maximum();
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "VALUE")
            spinner_->setValue(value.integer()); // no signal when unchanged
        else if (property == "RANGEMAX")
            spinner_->setMaximum(value.integer());
        else
            return WidgetControl::set(property, index, value);
        return true;
    }

private:
    QSpinBox* spinner_;
};

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool DEFINELABEL(const std::string& window, const std::string& name, Placement placement,
                 const LabelOptions& options) {
    return defineWidgetControl<ClickLabel, LabelControl>(window, name, placement, options.font,
                                                         options);
}

bool DEFINEIMAGE(const std::string& window, const std::string& name, Placement placement,
                 const ImageOptions& options) {
    return defineWidgetControl<ClickLabel, ImageControl>(window, name, placement, {}, options);
}

bool DEFINEBITMAPBUTTON(const std::string& window, const std::string& name, Placement placement,
                        const BitmapButtonOptions& options) {
    return defineWidgetControl<QToolButton, BitmapButtonControl>(window, name, placement, {},
                                                                 options);
}

bool DEFINEHYPERLINK(const std::string& window, const std::string& name, Placement placement,
                     const HyperlinkOptions& options) {
    // An empty window name stands for the window being defined at the moment; without one, nothing
    // is created.
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* label = new ClickLabel(record->widget());
    placeWidget(*record, label, placement, options.font);
    auto* control = new HyperlinkControl(*record, name, label, options);
    // The size depends on the font from placeWidget and the text from the constructor, so it is
    // taken after both and replaces the placement's width and height.
    label->adjustSize();
    // addControl takes charge of both objects, also when it refuses the name, so nothing is
    // deleted here.
    return addControl(*record, control, label);
}

bool DEFINEPROGRESSBAR(const std::string& window, const std::string& name, Placement placement,
                       const ProgressBarOptions& options) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* bar = new ProgressWidget(record->widget());
    // The fields are filled before placeWidget, which shows the bar at once if the window is
    // already on screen.
    bar->minimum = options.minimum;
    bar->maximum = options.maximum;
    bar->value = options.value;
    bar->background = options.background;
    bar->bar = options.bar;
    placeWidget(*record, bar, placement, {});
    return addControl(*record, new ProgressBarControl(*record, name, bar), bar);
}

bool DEFINESPINNER(const std::string& window, const std::string& name, Placement placement,
                   const SpinnerOptions& options) {
    return defineWidgetControl<SpokenSpinBox, SpinnerControl>(window, name, placement, options.font,
                                                              options);
}

// The interval is in milliseconds and counts from the definition, not from the showing of the
// window.
bool DEFINETIMER(const std::string& window, const std::string& name, int interval, Action action) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    // As a child of the window's widget, the timer ends with the window at the latest.
    auto* timer = new QTimer(record->widget());
    timer->setInterval(interval);
    // No tick can arrive before addControl returns, because timeouts are delivered by the event
    // loop; if the name is refused, addControl stops the timer again.
    timer->start();
    return addControl(*record, new TimerControl(*record, name, timer, std::move(action)), timer);
}

} // namespace zolvaro
