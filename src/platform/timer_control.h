// The timer control (DEFINETIMER): what the toolkit's timers are, shared by
// the control kinds (controls.cpp) and the tests' helpers, which fire a
// timer by running its action instead of waiting for it.
#pragma once

#include "platform/internal.h"

#include <QPointer>
#include <QTimer>

namespace zolvaro::detail {

// A timer runs its action on each interval while it is enabled.
class TimerControl : public Control {
public:
    TimerControl(WindowRecord& window, const std::string& name, QTimer* timer, Action action)
        : Control(window, name, timer), timer_(timer), action_(std::move(action)) {
        QObject::connect(timer, &QTimer::timeout, [this] { fire(); });
    }

    void fire() const { runAction(action_); }
    bool isRunning() const { return timer_ != nullptr && timer_->isActive(); }

    PropertyValue get(const std::string& property, int index) const override {
        if (property == "ENABLED")
            return isRunning();
        if (property == "VALUE")
            return timer_->interval();
        return Control::get(property, index);
    }

    bool set(const std::string& property, int index, const PropertyValue& value) override {
        if (property == "ENABLED") {
            if (value.flag())
                timer_->start(); // a full interval from now
            else
                timer_->stop();
        } else if (property == "VALUE") {
            timer_->setInterval(value.integer());
        } else {
            return Control::set(property, index, value);
        }
        return true;
    }

    void retire() override {
        if (timer_ != nullptr) {
            timer_->stop();
            timer_->deleteLater();
        }
    }

private:
    QPointer<QTimer> timer_;
    Action action_;
};

} // namespace zolvaro::detail
