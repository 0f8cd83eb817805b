// Preloaded into a Qt program (LD_PRELOAD), ends it right after its first
// window has painted and the pixels have gone to the window system, with exit
// code 0: a start measured as a whole process then ends at the first paint.
// Registered as a start-up function of the application object, it watches the
// application's events; the first paint event schedules the exit for the next
// turn of the event loop, which comes after the whole frame is painted and
// flushed. Works for programs linked against a shared Qt only.
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <unistd.h>

namespace {

class ExitAfterFirstPaint : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!scheduled_ && event->type() == QEvent::Paint) {
            scheduled_ = true;
            QTimer::singleShot(0, [] { ::_exit(0); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool scheduled_ = false;
};

void watchForTheFirstPaint() {
    QCoreApplication::instance()->installEventFilter(new ExitAfterFirstPaint);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchForTheFirstPaint)
