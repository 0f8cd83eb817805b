// What assistive technology (a screen reader, through Qt's accessibility and
// on Linux its AT-SPI bridge) learns of the toolkit's own widgets: a window
// is a frame or a dialog with a name, a label with a click action is a
// button, one with a pressed state a toggle button in that state, a label
// with nothing to say is skipped, a progress bar has its value, and each
// window has an announcement object whose name carries the changes announce
// tells. Qt's own widgets (text boxes, the grid, the HTML view) keep Qt's
// interfaces; the owner-drawn buttons say their caption (or its spoken form)
// through their accessible name.
#include "toolkit/internal.h"
#include "toolkit/widgets.h"
#include "toolkit/window_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zolvaro::detail {

namespace {

constexpr const char* announcementObjectName = "zolvaro-announcement";

bool hiddenFromReaders(const QWidget* widget) {
    return widget->property(hiddenFromReadersPropertyName).toBool();
}

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, roleOf(label)), label_(label) {}

    // The name given, else what the label says (as its spoken form, if it
    // has one), without the blanks a caption may be laid out with.
    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name) {
            const QString name = label_->accessibleName();
            if (!name.isEmpty())
                return name;
            const QString shown = label_->text().trimmed();
            return label_->spokenText && !shown.isEmpty() ? label_->spokenText(shown) : shown;
        }
        return QAccessibleWidget::text(which);
    }

    // A label becomes a toggle once it is given a pressed state.
    QAccessible::Role role() const override { return roleOf(label_); }

    // A decoration (no text, no name, no action) and a label hidden on
    // purpose are invisible to a reader.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant pressed = label_->property(pressedPropertyName);
        if (pressed.isValid()) {
            state.checkable = true;
            state.checked = pressed.toBool();
            state.pressed = pressed.toBool();
        }
        if (hiddenFromReaders(label_) || (!label_->onPress && text(QAccessible::Name).isEmpty()))
            state.invisible = true;
        return state;
    }

    QStringList actionNames() const override {
        if (!label_->onPress || !label_->isEnabled())
            return {};
        return {pressAction()};
    }

    void doAction(const QString& action) override {
        if (action == pressAction() && label_->onPress && label_->isEnabled())
            label_->onPress();
    }

private:
    static QAccessible::Role roleOf(const ClickLabel* label) {
        if (label->property(pressedPropertyName).isValid())
            return QAccessible::CheckBox;
        return label->onPress ? QAccessible::Button : QAccessible::StaticText;
    }

    ClickLabel* label_;
};

// A window: the main window a frame, a modal one a dialog, named by its
// accessible name (the title bar's title) or else its caption.
class WindowAccessible : public QAccessibleWidget {
public:
    explicit WindowAccessible(WindowWidget* window)
        : QAccessibleWidget(window, window->record().kind() == WindowKind::Modal
                                        ? QAccessible::Dialog
                                        : QAccessible::Window) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name) {
            const QString name = widget()->accessibleName();
            return name.isEmpty() ? widget()->windowTitle() : name;
        }
        return QAccessibleWidget::text(which);
    }
};

// A progress bar: its name and its value between its bounds.
class ProgressAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit ProgressAccessible(ProgressWidget* bar)
        : QAccessibleWidget(bar, QAccessible::ProgressBar), bar_(bar) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Value)
            return QString::number(bar_->value);
        return QAccessibleWidget::text(which);
    }

    QVariant currentValue() const override { return bar_->value; }
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return bar_->maximum; }
    QVariant minimumValue() const override { return bar_->minimum; }
    QVariant minimumStepSize() const override { return 1; }

private:
    ProgressWidget* bar_;
};

QAccessibleInterface* toolkitInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QLabel")) {
        if (auto* label = dynamic_cast<ClickLabel*>(object))
            return new LabelAccessible(label);
    } else if (className == QLatin1String("QWidget")) {
        if (object->objectName() == QLatin1String(announcementObjectName))
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
        if (object->objectName() == QLatin1String(browseBoxObjectName))
            return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
        if (auto* window = dynamic_cast<WindowWidget*>(object))
            return new WindowAccessible(window);
        if (auto* bar = dynamic_cast<ProgressWidget*>(object))
            return new ProgressAccessible(bar);
    }
    return nullptr;
}

} // namespace

void installAccessibility() {
    QAccessible::installFactory(toolkitInterface);
}

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool announce(const std::string& window, const std::string& text) {
    WindowRecord* record = findWindow(window);
    if (record == nullptr || record->widget() == nullptr)
        return false;
    if (record->announcement == nullptr) {
        // No size and nothing painted: it is there for assistive technology only.
        auto* object = new QWidget(record->widget());
        object->setObjectName(QLatin1String(announcementObjectName));
        object->setFocusPolicy(Qt::NoFocus);
        object->setGeometry(0, 0, 0, 0);
        object->show();
        record->announcement = object;
    }
    QWidget* object = record->announcement;
    // The same text twice is still two announcements: the name changes twice.
    object->setAccessibleName(QString());
    object->setAccessibleName(toQt(text));
    QAccessibleEvent alert(object, QAccessible::Alert);
    QAccessible::updateAccessibility(&alert);
    return true;
}

} // namespace zolvaro
