// What assistive technology (a screen reader, through Qt's accessibility and
// on Linux its AT-SPI bridge) learns of the toolkit's own widgets: a label
// with a click action is a button, one with a pressed state a toggle button
// in that state, and each window has an announcement object whose name
// carries the changes ANNOUNCE tells. Qt's own widgets (text boxes, the grid,
// the HTML view) keep Qt's interfaces; the owner-drawn buttons say their
// caption through their accessible name.
#include "platform/internal.h"
#include "platform/widgets.h"
#include "platform/window_widget.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace zolvaro::detail {

namespace {

constexpr const char* announcementObjectName = "zolvaro-announcement";

class LabelAccessible : public QAccessibleWidget {
public:
    explicit LabelAccessible(ClickLabel* label)
        : QAccessibleWidget(label, roleOf(label)), label_(label) {}

    QString text(QAccessible::Text which) const override {
        if (which == QAccessible::Name) {
            const QString name = label_->accessibleName();
            return name.isEmpty() ? label_->text() : name;
        }
        return QAccessibleWidget::text(which);
    }

    // A label becomes a toggle once it is given a pressed state.
    QAccessible::Role role() const override { return roleOf(label_); }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        const QVariant pressed = label_->property(pressedPropertyName);
        if (pressed.isValid()) {
            state.checkable = true;
            state.checked = pressed.toBool();
            state.pressed = pressed.toBool();
        }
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

QAccessibleInterface* toolkitInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("QLabel")) {
        if (auto* label = dynamic_cast<ClickLabel*>(object))
            return new LabelAccessible(label);
    } else if (className == QLatin1String("QWidget") &&
               object->objectName() == QLatin1String(announcementObjectName)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::StatusBar);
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

bool ANNOUNCE(const std::string& window, const std::string& text) {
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
