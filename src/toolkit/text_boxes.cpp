// Text boxes: plain, numeric within a digit mask, and date; and the text box
// with a small browse button.
//
// The numeric box takes what markup/numeric_entry.h lets stand in its mask
// ("99.99": two places before the point, a minus sign in the first place
// taking one of them, "." or "," as the point, at most two decimals); its
// value is the number written from the typed digits with exactly the mask's
// decimals ("12,5" is "12.50"), "0.00" when nothing was entered. The
// date box shows the mask 99.99.9999 and its value is a date only when a whole
// valid date stands in it.
#include "markup/numeric_entry.h"
#include "markup/text.h"
#include "toolkit/internal.h"
#include "toolkit/widgets.h"
#include "toolkit/window_widget.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QToolButton>
#include <QValidator>
#include <cstdio>

namespace zolvaro::detail {

namespace {

// Lets stand in the box only what fits its mask, while it is typed too.
class NumericValidator : public QValidator {
public:
    NumericValidator(std::string mask, QObject* parent)
        : QValidator(parent), mask_(std::move(mask)) {}

    State validate(QString& input, int&) const override {
        return fitsNumericMask(mask_, fromQt(input)) ? Acceptable : Invalid;
    }

private:
    std::string mask_;
};

// The number written with the given decimals; never "-0".
std::string numberText(double number, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, number);
    std::string text = buffer;
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos)
        text.erase(0, 1);
    return text;
}

// Each character made capital by the Windows-1251 rule; characters outside
// the code page stay as they are.
QString upperCased(const QString& text) {
    QString result;
    for (const QChar character : text) {
        const std::string byte = fromQt(QString(character));
        result += byte.size() == 1 ? toQt(UPPERTEXT(byte)) : QString(character);
    }
    return result;
}

class TextBoxWidget : public QLineEdit {
public:
    TextBoxWidget(QWidget* parent, TextBoxKind kind) : QLineEdit(parent), kind_(kind) {}

protected:
    // Typing into an empty masked box starts at its first place.
    void mousePressEvent(QMouseEvent* event) override {
        QLineEdit::mousePressEvent(event);
        if (isEmptyDate())
            setCursorPosition(0);
    }
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);
        if (isEmptyDate())
            setCursorPosition(0);
    }
    void keyPressEvent(QKeyEvent* event) override {
        if (isEmptyDate() && !event->text().isEmpty())
            setCursorPosition(0);
        QLineEdit::keyPressEvent(event);
    }

private:
    bool isEmptyDate() const {
        return kind_ == TextBoxKind::Date && KEEPCHARS("0123456789", fromQt(text())).empty();
    }

    TextBoxKind kind_;
};

class TextBoxControl : public WidgetControl {
public:
    TextBoxControl(WindowRecord& window, const std::string& name, QLineEdit* edit,
                   const TextBoxOptions& options)
        : WidgetControl(window, name, edit), edit_(edit), kind_(options.kind), mask_(options.mask),
          onChange_(options.onChange), fontColour_(options.fontColour),
          background_(options.background) {
        configure(options);
        showValue(options.value);
        lastValue_ = value();
        QObject::connect(edit, &QLineEdit::textChanged, [this] { reportChange(); });
        QObject::connect(edit, &QLineEdit::returnPressed,
                         [this, action = options.onEnter] { runAction(action); });
        if (options.letterCase == LetterCase::Upper)
            QObject::connect(edit, &QLineEdit::textEdited, [this] { makeCapitals(); });
    }

    PropertyValue value() const {
        const std::string text = fromQt(edit_->text());
        switch (kind_) {
        case TextBoxKind::Numeric:
            // Only a value set from a number can have more places than the mask.
            if (!fitsNumericMask(mask_, text))
                return numberText(READNUMBER(text), maskDecimalPlaces(mask_));
            return numberAnswerTextOfEntry(mask_, text);
        case TextBoxKind::Date:
            if (KEEPCHARS("0123456789", text).size() != 8)
                return Date{};
            return READDATE(text);
        case TextBoxKind::Plain:
            break;
        }
        return text;
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE")
            return value();
        if (property == "FONTCOLOR")
            return fontColour_;
        if (property == "BACKCOLOR")
            return background_;
        return WidgetControl::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "VALUE") {
            if (value != this->value())
                showValue(value);
            return true;
        }
        if (property == "FONTCOLOR")
            fontColour_ = value.colour();
        else if (property == "BACKCOLOR")
            background_ = value.colour();
        else
            return WidgetControl::set(property, index, value);
        paint();
        return true;
    }

private:
    void configure(const TextBoxOptions& options) {
        if (kind_ == TextBoxKind::Date) {
            edit_->setInputMask("99.99.9999");
        } else if (kind_ == TextBoxKind::Numeric) {
            edit_->setValidator(new NumericValidator(mask_, edit_));
            edit_->setPlaceholderText(toQt(numberAnswerTextOfEntry(mask_, "")));
        } else if (options.maxLength > 0) {
            edit_->setMaxLength(options.maxLength);
        }
        if (!options.toolTip.empty())
            edit_->setToolTip(toQt(options.toolTip));
        paint();
    }

    void paint() {
        QPalette palette = edit_->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Text, toQColor(fontColour_));
            palette.setColor(group, QPalette::Base, toQColor(background_));
        }
        edit_->setPalette(palette);
    }

    void showValue(const PropertyValue& value) {
        switch (kind_) {
        case TextBoxKind::Numeric:
            edit_->setText(value.number() == 0
                               ? QString()
                               : toQt(numberText(value.number(), maskDecimalPlaces(mask_))));
            break;
        case TextBoxKind::Date:
            edit_->setText(toQt(DATETEXT(value.date())));
            break;
        case TextBoxKind::Plain:
            edit_->setText(toQt(value.text()));
            break;
        }
    }

    void reportChange() {
        PropertyValue now = value();
        if (now == lastValue_)
            return;
        lastValue_ = std::move(now);
        runAction(onChange_);
    }

    void makeCapitals() {
        const QString capitals = upperCased(edit_->text());
        if (capitals == edit_->text())
            return;
        const int cursor = edit_->cursorPosition();
        edit_->setText(capitals);
        edit_->setCursorPosition(cursor);
    }

    QLineEdit* edit_;
    TextBoxKind kind_;
    std::string mask_; // Numeric: "9" places with at most one "."
    Action onChange_;
    Colour fontColour_;
    Colour background_;
    PropertyValue lastValue_;
};

class BrowseBoxControl : public WidgetControl {
public:
    BrowseBoxControl(WindowRecord& window, const std::string& name, QWidget* box, QLineEdit* edit,
                     const BrowseBoxOptions& options)
        : WidgetControl(window, name, box), edit_(edit) {
        edit->setText(toQt(options.value));
        QObject::connect(edit, &QLineEdit::textChanged,
                         [this, action = options.onChange] { runAction(action); });
    }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "VALUE")
            return fromQt(edit_->text());
        return WidgetControl::get(property, index);
    }

    // The name reaches the box's text and its button ("Обзор: NAME"), which
    // a reader meets; the frame around them is a group of that name.
    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "ACCESSIBLENAME") {
            const QString name = toQt(value.text());
            edit_->setAccessibleName(name);
            if (auto* button = widget()->findChild<QToolButton*>())
                button->setAccessibleName(browseName() + QStringLiteral(": ") + name);
            return WidgetControl::set(property, index, value);
        }
        if (property != "VALUE")
            return WidgetControl::set(property, index, value);
        if (value.text() != fromQt(edit_->text()))
            edit_->setText(toQt(value.text()));
        return true;
    }

    static QString browseName() {
        return QStringLiteral("\u041E\u0431\u0437\u043E\u0440"); // "Обзор"
    }

    bool invoke(const std::string& method, const PropertyValue& argument) override {
        if (method == "SETFOCUS") {
            edit_->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return WidgetControl::invoke(method, argument);
    }

private:
    QLineEdit* edit_;
};

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool defineTextBox(const std::string& window, const std::string& name, Placement placement,
                   const TextBoxOptions& options) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* edit = new TextBoxWidget(record->widget(), options.kind);
    placeWidget(*record, edit, placement, options.font);
    return addControl(*record, new TextBoxControl(*record, name, edit, options), edit);
}

bool defineBrowseBox(const std::string& window, const std::string& name, Placement placement,
                     const BrowseBoxOptions& options) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr)
        return false;
    auto* box = new QWidget(record->widget());
    box->setObjectName(QLatin1String(browseBoxObjectName));
    placeWidget(*record, box, placement, options.font);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* edit = new QLineEdit(box);
    auto* button = new QToolButton(box);
    button->setText("...");
    button->setFixedSize(placement.height, placement.height);
    // Reached by Tab after the text (and pressed by Space), never by a click.
    button->setFocusPolicy(Qt::TabFocus);
    button->setAccessibleName(BrowseBoxControl::browseName());
    layout->addWidget(edit);
    layout->addWidget(button);
    auto* control = new BrowseBoxControl(*record, name, box, edit, options);
    QObject::connect(button, &QToolButton::clicked,
                     [control, action = options.onBrowse] { control->runAction(action); });
    return addControl(*record, control, box);
}

} // namespace zolvaro
