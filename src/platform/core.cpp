// The toolkit's registry of named windows and controls, the conversions at
// the border to Qt, and the definition, showing and release of windows.
#include "markup/text.h"
#include "markup/windows1251.h"
#include "platform/embedded_fonts.h"
#include "platform/font_configuration.h"
#include "platform/internal.h"
#include "platform/qt_translation.h"
#include "platform/window_widget.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

namespace zolvaro::detail {

namespace {

// The defined windows in order of definition. The pointers do not own: each record belongs to its
// WindowWidget, so releaseWindow must take it off this list before the widget is deleted.
std::vector<WindowRecord*>& windows() {
    static std::vector<WindowRecord*> list;
    return list;
}

// The window between its definition and ENDWINDOW, or null. It is returned by reference so that
// callers can set it, and defineWindow refuses a second one while it is set.
WindowRecord*& openDefinition() {
    static WindowRecord* record = nullptr;
    return record;
}

// Who started a running action; control is empty when the action belongs to the window itself.
struct Raiser {
    std::string window;
    std::string control;
};

// A stack, because an action may open a window whose own actions run before the first one returns.
// The last entry is the innermost action.
std::vector<Raiser>& raisers() {
    static std::vector<Raiser> stack;
    return stack;
}

} // namespace

// The program's texts are in Windows-1251 and reach Qt by way of UTF-8. The size is passed along,
// so the view needs no terminating zero.
QString toQt(std::string_view text) {
    const std::string utf8 = windows1251ToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Characters that Windows-1251 lacks, such as an e with an acute accent, become numeric character
// references instead of being lost.
std::string fromQt(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return utf8ToWindows1251(std::string_view(utf8.constData(), utf8.size()),
                             Unmappable::NumericCharacterReference);
}

// The form in which window and control names are compared, so "Main" and "MAIN" are the same name.
std::string nameKey(std::string_view name) {
    return UPPERTEXT(name);
}

QColor toQColor(Colour colour) {
    return QColor(colour.red, colour.green, colour.blue);
}

Colour fromQColor(const QColor& colour) {
    return Colour{static_cast<std::uint8_t>(colour.red()),
                  static_cast<std::uint8_t>(colour.green()),
                  static_cast<std::uint8_t>(colour.blue())};
}

// Points become pixels at a fixed 96 per inch, so the size does not follow the screen's
// resolution: 9 points give 12 pixels, 10 points give 13.33 and so 13. At least 1 is used because
// Qt refuses a pixel size of zero or less.
QFont toQFont(const Font& font) {
    QFont result(resolvedFontFamily(toQt(font.name)));
    result.setPixelSize(std::max(1, static_cast<int>(std::lround(font.points * 96.0 / 72.0))));
    result.setBold(font.bold);
    result.setItalic(font.italic);
    result.setUnderline(font.underline);
    result.setStyleStrategy(QFont::PreferAntialias);
    setUniformRendering(result);
    return result;
}

// Gives the horizontal part only; a caller adds the vertical one, as LabelControl does with
// AlignTop.
Qt::Alignment toQtAlignment(Alignment alignment) {
    switch (alignment) {
    case Alignment::Centre:
        return Qt::AlignHCenter;
    case Alignment::Right:
        return Qt::AlignRight;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Called by the entry points that may come first in a program. Only the first call does the work;
// if an application already exists, none of the setup below runs.
void ensureApplication() {
    if (QApplication::instance() != nullptr)
        return;
    // Static because QApplication keeps referring to the count and the argument array for its
    // whole life.
    static int argumentCount = 1;
    static char programName[] = "Zolvaro";
    static char* arguments[] = {programName, nullptr};
    chooseDiagnosticOutput();
    useRussianFormats();
    // Read while the application connects to the display.
    const FontConfigurationLoading fontConfiguration;
    // Never destroyed: at the process's exit Qt's per-thread data is gone
    // before static objects are, and the application's destructor needs it.
    static QApplication* application = new QApplication(argumentCount, arguments);
    (void)application;
    // The nested loops end through releaseWindow. Without this, closing one window before the next
    // one opens could make Qt quit the application.
    QApplication::setQuitOnLastWindowClosed(false);
    installEmbeddedFonts();
    installQtTranslation();
    installKeyboardSupport();
    installAccessibility();
}

// ---------------------------------------------------------------- records

void expectKnownName(bool known, std::string_view kind, std::string_view window,
                     std::string_view name) {
    // Builds with NDEBUG do nothing here; the caller then simply carries on with its failure
    // value.
    if (known || !toolkitChecksNames())
        return;
    // The views need not end in a zero, so they are printed with "%.*s", whose length must be an
    // int.
    const int kindLength = static_cast<int>(kind.size());
    const int nameLength = static_cast<int>(name.size());
    const int windowLength = static_cast<int>(window.size());
    if (kind == "window")
        std::fprintf(stderr, "toolkit: unknown window \"%.*s\"\n", windowLength, window.data());
    else
        std::fprintf(stderr, "toolkit: unknown %.*s \"%.*s\" of window \"%.*s\"\n", kindLength,
                     kind.data(), nameLength, name.data(), windowLength, window.data());
    // Gets the message out before the assertion ends the process.
    std::fflush(stderr);
    assert(known && "an unknown name was given to the toolkit");
}

// The counterpart of expectKnownName for properties and methods: the object was found but does not
// know the name. An empty control means that the window itself was asked.
void expectHandled(bool handled, std::string_view window, std::string_view control,
                   std::string_view kind, std::string_view name) {
    if (handled || !toolkitChecksNames())
        return;
    const auto length = [](std::string_view text) { return static_cast<int>(text.size()); };
    if (control.empty())
        std::fprintf(stderr, "toolkit: the window \"%.*s\" has no %.*s \"%.*s\"\n", length(window),
                     window.data(), length(kind), kind.data(), length(name), name.data());
    else
        std::fprintf(stderr,
                     "toolkit: the control \"%.*s\" of window \"%.*s\" has no %.*s \"%.*s\"\n",
                     length(control), control.data(), length(window), window.data(), length(kind),
                     kind.data(), length(name), name.data());
    std::fflush(stderr);
    assert(handled && "a control or window was asked for what its kind does not have");
}

// Only stores the names; a control can be found by name only after addControl has registered it.
Control::Control(WindowRecord& window, std::string name, QObject* /*owner*/)
    : window_(window), name_(std::move(name)) {}

void Control::runAction(const Action& action) const {
    // The qualification is needed because the member function hides the free one of the same name.
    // The names passed on are what ACTIONWINDOWNAME and ACTIONCONTROLNAME return meanwhile.
    detail::runAction(window_.name(), name_, action);
}

// The end of the chain: derived classes pass on what they do not know, and only NAME is answered
// here. Anything else is reported in checking builds and gives an empty value.
PropertyValue Control::get(const std::string& property, int) const {
    if (property == "NAME")
        return name_;
    expectHandled(false, window_.name(), name_, "property", property);
    return {};
}

bool Control::set(const std::string& property, int, const PropertyValue&) {
    expectHandled(false, window_.name(), name_, "property", property);
    return false;
}

// RELEASE takes the same path as a call by the program, looking the control up again by its names.
// Method names are compared exactly, unlike the names of controls.
bool Control::invoke(const std::string& method, const PropertyValue&) {
    if (method == "RELEASE")
        return RELEASECONTROL(window_.name(), name_);
    expectHandled(false, window_.name(), name_, "method", method);
    return false;
}

// Called when a control leaves its window, by RELEASECONTROL and releaseWindow. It does not delete
// the control, which lives until its owner object is destroyed.
void Control::retire() {}

WindowRecord::WindowRecord(std::string name, WindowKind kind, const WindowOptions& options)
    : name_(std::move(name)), kind_(kind), options_(options),
      drawings_(std::make_unique<std::vector<Drawing>>()) {}

WindowRecord::~WindowRecord() = default;

void WindowRecord::setWidget(WindowWidget* widget) {
    widget_ = widget;
}

WindowWidget* WindowRecord::widget() const {
    return static_cast<WindowWidget*>(widget_.data());
}

// Returns the first match, or null. addControl refuses a name already present, so there is no
// second one to miss.
Control* WindowRecord::find(std::string_view name) const {
    const std::string key = nameKey(name);
    for (Control* control : controls_) {
        if (nameKey(control->name()) == key)
            return control;
    }
    return nullptr;
}

// Does not look for duplicates; addControl has done so before calling.
void WindowRecord::add(Control* control) {
    controls_.push_back(control);
}

void WindowRecord::remove(Control* control) {
    std::erase(controls_, control);
}

// An empty name means the window being defined, which is null outside a definition. Functions that
// need a real name, such as ISWINDOWDEFINED, test for the empty one first.
WindowRecord* findWindow(std::string_view name) {
    if (name.empty())
        return openDefinition();
    const std::string key = nameKey(name);
    for (WindowRecord* record : windows()) {
        if (nameKey(record->name()) == key)
            return record;
    }
    return nullptr;
}

Control* findControl(std::string_view window, std::string_view control) {
    WindowRecord* record = findWindow(window);
    return record == nullptr ? nullptr : record->find(control);
}

namespace {

// Deletes a control that could not be registered, with the object owning it.
class ControlAnchor : public QObject {
public:
    ControlAnchor(QObject* owner, Control* control) : QObject(owner), control_(control) {}
    ~ControlAnchor() override { delete control_; }

private:
    Control* control_;
};

} // namespace

bool addControl(WindowRecord& window, Control* control, QObject* owner) {
    // Made for registered and refused controls alike. As a child of the owner it is destroyed with
    // it and then deletes the control, so neither needs deleting elsewhere.
    new ControlAnchor(owner, control);
    // Besides a duplicate name this refuses a window already being released, for instance when its
    // onRelease action tries to define one more control.
    if (window.find(control->name()) != nullptr || window.released) {
        // Hiding and stopping work at once, while deleteLater leaves the object alive until the
        // event loop gets to it; a refused control would otherwise show or tick until then.
        if (auto* widget = qobject_cast<QWidget*>(owner))
            widget->hide();
        if (auto* timer = qobject_cast<QTimer*>(owner))
            timer->stop();
        owner->deleteLater();
        return false;
    }
    window.add(control);
    return true;
}

void placeWidget(WindowRecord& window, QWidget* widget, Placement placement,
                 const std::optional<Font>& font) {
    // Without a font of its own the widget takes the window's default.
    widget->setFont(font ? toQFont(*font) : window.defaultFont());
    // A negative width or height counts as zero.
    widget->setGeometry(placement.column, placement.row, std::max(0, placement.width),
                        std::max(0, placement.height));
    // Qt does not show a child added to a visible parent by itself. Children of a window not yet
    // shown appear together with it.
    if (window.widget() != nullptr && window.shown)
        widget->show();
}

void runAction(const std::string& window, const std::string& control, const Action& action) {
    if (!action)
        return;
    // The action may release its own control or replace the function it was called through; the
    // copy stays valid until the call returns.
    const Action copy = action;
    raisers().push_back(Raiser{window, control});
    copy();
    raisers().pop_back();
}

namespace {
// A count instead of a flag, so that the end of an inner paint action does not hide that an outer
// one is still running.
int& paintActionDepth() {
    static int depth = 0;
    return depth;
}
} // namespace

void runPaintAction(const std::string& window, const Action& action) {
    ++paintActionDepth();
    runAction(window, "", action);
    --paintActionDepth();
}

bool isPaintActionRunning() {
    return paintActionDepth() > 0;
}

TestHooks& testHooks() {
    static TestHooks hooks;
    return hooks;
}

namespace {

OwnerDrawPainter& painterSlot() {
    static OwnerDrawPainter painter;
    return painter;
}

// Runs a nested event loop until it is told to quit. A loop told to quit
// while a loop nested in it ran may learn of it only when it next wakes (the
// nested loop took the wake-up the quit sent, as Qt's own event dispatcher
// on Unix does), and it would sleep until some event arrived: for ever where
// none comes, as in a dialog over a window without timers. So it also wakes
// itself every tenth of a second while it runs.
void runNestedLoop(QEventLoop& loop) {
    // Nothing is connected to the timer: its timeout alone wakes the loop, which then notices that
    // it was told to quit.
    QTimer heartbeat;
    heartbeat.start(100);
    loop.exec();
}

void showHookLater(const std::string& name) {
    if (!testHooks().windowShown)
        return;
    // Runs once an event loop handles it, so ACTIVATEWINDOW can queue it before entering its loop.
    // By then the hook may be unset or the window gone; both are tested again, and only the name
    // is kept.
    QTimer::singleShot(0, [name] {
        if (testHooks().windowShown && findWindow(name) != nullptr)
            testHooks().windowShown(name);
    });
}

} // namespace

const OwnerDrawPainter& ownerDrawPainter() {
    return painterSlot();
}

// Takes a window out of use in a fixed order: its release action, the other windows if it is a
// main one, the registry, the controls, the waiting loops and finally the widget.
void releaseWindow(WindowRecord& window) {
    if (window.released)
        return;
    // Set first, so that an onRelease action that releases the same window again returns at once
    // instead of recursing.
    window.released = true;
    // Runs while the window is still registered, so the action can still find it and read its
    // controls.
    runAction(window.name(), "", window.options().onRelease);
    if (window.kind() == WindowKind::Main) {
        // Goes through a copy, because each release erases an entry from the list itself.
        for (WindowRecord* other : std::vector<WindowRecord*>(windows())) {
            if (other != &window)
                releaseWindow(*other);
        }
    }
    // From here on the name is unknown and may be defined anew, although the widget still exists.
    std::erase(windows(), &window);
    if (openDefinition() == &window)
        openDefinition() = nullptr;
    for (Control* control : std::vector<Control*>(window.controls()))
        control->retire();
    // quit only marks the loop; ACTIVATEWINDOW returns after control has come back to it.
    if (window.loop != nullptr)
        window.loop->quit();
    for (QEventLoop* waiter : window.waiters)
        waiter->quit();
    // The loops are local variables of WAITFORRELEASE and vanish when it returns, so their
    // pointers must not stay here.
    window.waiters.clear();
    releaseHotKeys();
    if (WindowWidget* widget = window.widget()) {
        widget->hide();
        // The release may come from an event of this very widget, so it is not deleted on the
        // spot. The widget owns the record, which therefore stays valid until the deletion.
        widget->deleteLater();
    }
}

namespace {

// Creates the window hidden and leaves its definition open. Fails if another definition is still
// open or the name, compared without regard to case, is taken.
bool defineWindow(const std::string& name, WindowKind kind, Placement placement,
                  const WindowOptions& options) {
    assert(!name.empty());
    ensureApplication();
    if (openDefinition() != nullptr || findWindow(name) != nullptr)
        return false;
    // A message of a process that shows no window of its own (a second start
    // of a running test) stays above the windows of other programs: without
    // a window manager it could otherwise come up behind a full-screen runner.
    const bool alone = kind == WindowKind::Modal &&
                       std::none_of(windows().begin(), windows().end(),
                                    [](const WindowRecord* shown) { return shown->shown; });
    auto record = std::make_unique<WindowRecord>(name, kind, options);
    // The record is about to move into the widget, which then owns it; this pointer remains for
    // the steps below.
    WindowRecord* raw = record.get();
    auto* widget = new WindowWidget(std::move(record));
    // Set before the window is shown, since changing a flag hides a visible window.
    if (alone)
        widget->setWindowFlag(Qt::WindowStaysOnTopHint);
    raw->setWidget(widget);
    widget->setGeometry(placement.column, placement.row, placement.width, placement.height);
    widget->setFixedSize(placement.width, placement.height);
    widget->setWindowTitle(toQt(options.caption));
    if (!options.icon.empty())
        widget->setWindowIcon(QIcon(bitmapByName(options.icon)));
    widget->setFont(raw->defaultFont());
    windows().push_back(raw);
    // From now until ENDWINDOW, controls defined with an empty window name go to this window.
    openDefinition() = raw;
    return true;
}

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

bool DEFINEWINDOW(const std::string& name, Placement placement, const WindowOptions& options) {
    return defineWindow(name, WindowKind::Main, placement, options);
}

bool DEFINEMODALWINDOW(const std::string& name, Placement placement, const WindowOptions& options) {
    return defineWindow(name, WindowKind::Modal, placement, options);
}

// The window stays defined but hidden until ACTIVATEWINDOW, which also closes the definition if it
// is still open.
void ENDWINDOW() {
    openDefinition() = nullptr;
}

bool toolkitChecksNames() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

bool ISWINDOWDEFINED(const std::string& name) {
    return !name.empty() && findWindow(name) != nullptr;
}

// Shows the window and returns only when its loop ends, normally through releaseWindow. An unknown
// name, or a window already shown, returns at once.
void ACTIVATEWINDOW(const std::string& name) {
    WindowRecord* record = name.empty() ? nullptr : findWindow(name);
    if (record == nullptr || record->shown)
        return;
    if (openDefinition() == record)
        openDefinition() = nullptr;
    // The widget, and the record with it, may be deleted while the loop runs. This pointer then
    // becomes null, so it is tested before the record is touched again.
    QPointer<WindowWidget> widget = record->widget();
    // Qt applies a modality only when the window is shown, so it must be set before show.
    if (record->kind() == WindowKind::Modal)
        widget->setWindowModality(Qt::ApplicationModal);
    record->shown = true;
    widget->show();
    widget->raise();
    widget->activateWindow();
    QEventLoop loop;
    record->loop = &loop;
    showHookLater(record->name());
    runNestedLoop(loop);
    // Removes the pointer to the local loop before it goes out of scope, but only if the record
    // still exists and still points to this loop.
    if (widget && widget->record().loop == &loop)
        widget->record().loop = nullptr;
}

// Waits without showing the window, and several callers may wait for the same one. The loop is not
// taken off the list here, as releaseWindow clears it.
void WAITFORRELEASE(const std::string& name) {
    WindowRecord* record = name.empty() ? nullptr : findWindow(name);
    if (record == nullptr)
        return;
    QEventLoop loop;
    record->waiters.push_back(&loop);
    runNestedLoop(loop);
}

// Handles the events already pending and returns without waiting for more.
void DOEVENTS() {
    ensureApplication();
    QApplication::processEvents();
}

// Names the innermost running action; empty when none is running.
std::string ACTIONWINDOWNAME() {
    return raisers().empty() ? "" : raisers().back().window;
}

std::string ACTIONCONTROLNAME() {
    return raisers().empty() ? "" : raisers().back().control;
}

bool RELEASECONTROL(const std::string& window, const std::string& control) {
    WindowRecord* record = findWindow(window);
    Control* found = record == nullptr ? nullptr : record->find(control);
    if (found == nullptr)
        return false;
    // Taken off the list before retire, so the name is free and the control can no longer be found
    // while it shuts down.
    record->remove(found);
    found->retire();
    return true;
}

bool ISCONTROLDEFINED(const std::string& window, const std::string& control) {
    return findControl(window, control) != nullptr;
}

void SETOWNERDRAWPAINTER(OwnerDrawPainter painter) {
    painterSlot() = std::move(painter);
}

std::pair<int, int> SCREENSIZE() {
    ensureApplication();
    // The whole primary screen, including parts that a task bar covers.
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    return {geometry.width(), geometry.height()};
}

} // namespace zolvaro
