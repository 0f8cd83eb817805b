// The system's message boxes and open-file dialog, the system's browser, and
// dragging a window with the mouse. A local file (the creator's help) is
// handed to the browser as a file URL, which the system opens with the
// program it has for the file's type (the default browser for HTML).
#include "markup/file_system_path.h"
#include "toolkit/internal.h"
#include "toolkit/widgets.h"
#include "toolkit/window_widget.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QMouseEvent>
#include <QUrl>
#include <QWindow>
#include <filesystem>

namespace zolvaro {

using namespace detail;

namespace {

void showMessageBox(QMessageBox::Icon icon, const std::string& text, const std::string& title) {
    ensureApplication();
    if (testHooks().messageBox) {
        testHooks().messageBox(text, title);
        return;
    }
    QMessageBox box(icon, toQt(title), toQt(text), QMessageBox::Ok);
    box.exec();
}

// The filter line of the dialog: "Описание (*.doc)" per filter.
QString filterLine(const std::vector<FileFilter>& filters) {
    QStringList lines;
    for (const FileFilter& filter : filters) {
        QString masks = toQt(filter.mask);
        masks.replace(';', ' ');
        lines << toQt(filter.description) + " (" + masks + ")";
    }
    return lines.join(";;");
}

// Follows the pressed mouse with a window until the button comes up.
class WindowDragger : public QObject {
public:
    WindowDragger(QWidget* window, QPoint start)
        : window_(window), start_(start), origin_(window->pos()) {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseMove && window_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            window_->move(origin_ + mouse->globalPosition().toPoint() - start_);
        } else if (event->type() == QEvent::MouseButtonRelease || !window_) {
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    QPoint start_;
    QPoint origin_;
};

} // namespace

QUrl detail::addressUrl(std::string_view address) {
    const std::filesystem::path path = toFileSystemPath(address);
    if (!path.is_absolute())
        return QUrl::fromUserInput(toQt(address));
    const std::u8string text = path.u8string();
    return QUrl::fromLocalFile(
        QString::fromUtf8(reinterpret_cast<const char*>(text.data()), qsizetype(text.size())));
}

void MSGSTOP(const std::string& text, const std::string& title) {
    showMessageBox(QMessageBox::Critical, text, title);
}

void MSGBOX(const std::string& text, const std::string& title) {
    showMessageBox(QMessageBox::NoIcon, text, title);
}

std::string GETFILE(const std::vector<FileFilter>& filters, const std::string& title,
                    const std::string& startFolder) {
    ensureApplication();
    if (testHooks().fileDialog)
        return testHooks().fileDialog(filters, startFolder);
    QFileDialog dialog(nullptr, toQt(title), toQt(startFolder), filterLine(filters));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return "";
    // The dialog keeps "/" inside; the user's path reads as the system writes it.
    return fromQt(QDir::toNativeSeparators(dialog.selectedFiles().front()));
}

bool openAddress(const std::string& address) {
    ensureApplication();
    if (testHooks().addressOpener)
        return testHooks().addressOpener(address);
    return QDesktopServices::openUrl(addressUrl(address));
}

void moveWindowByMouse(const std::string& window) {
    ensureApplication();
    QWidget* widget = nullptr;
    if (WindowRecord* record = window.empty() ? nullptr : findWindow(window))
        widget = record->widget();
    else if (window.empty())
        widget = QApplication::activeWindow();
    if (widget == nullptr)
        return;
    // The window system moves the window itself where it can.
    if (QWindow* handle = widget->windowHandle(); handle != nullptr && handle->startSystemMove())
        return;
    new WindowDragger(widget, lastPressPosition());
}

} // namespace zolvaro
