// The HTML view over QTextBrowser.
//
// QTextBrowser would read a page without a character set declaration as
// UTF-8, so the view reads pages itself and decodes them from Windows-1251;
// pictures are still loaded by QTextBrowser, relative to the page. Showing the
// URL already on show would change nothing, and pictures would come from the
// document's cache: so each navigation clears the document first and loads
// the page anew. A text scale other than 1 multiplies every font size of the
// loaded document (QTextBrowser's zoom would change only its default size).
#include "platform/html_view.h"

#include "markup/windows1251.h"
#include "platform/html_view_qt.h"
#include "platform/internal.h"
#include "platform/window_widget.h"

#include <QFile>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QUrl>
#include <cassert>
#include <vector>

namespace zolvaro::detail {

namespace {

class PageView : public QTextBrowser {
public:
    explicit PageView(QWidget* parent) : QTextBrowser(parent) {
        setFrameStyle(QFrame::NoFrame);
        setOpenLinks(false);
        // The pages forbid selecting, dragging and the context menu through
        // script attributes that this view does not run; it forbids them itself.
        setTextInteractionFlags(Qt::NoTextInteraction);
        setContextMenuPolicy(Qt::NoContextMenu);
        viewport()->setAcceptDrops(false);
    }

    QVariant loadResource(int type, const QUrl& name) override {
        if (type != QTextDocument::HtmlResource)
            return QTextBrowser::loadResource(type, name);
        QFile file(name.toLocalFile());
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QByteArray bytes = file.readAll();
        const std::string utf8 =
            windows1251ToUtf8(std::string_view(bytes.constData(), bytes.size()));
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    }
};

// `format`'s font size times `factor`: a size in points or in pixels where the
// format gives one, else the document's default size in points.
QTextCharFormat scaledCharFormat(const QTextCharFormat& format, double defaultPoints,
                                 double factor) {
    QTextCharFormat scaled;
    if (format.hasProperty(QTextFormat::FontPixelSize)) {
        const int pixels = format.intProperty(QTextFormat::FontPixelSize);
        scaled.setProperty(QTextFormat::FontPixelSize, qMax(1, qRound(pixels * factor)));
    } else {
        const double points = format.fontPointSize() > 0 ? format.fontPointSize() : defaultPoints;
        scaled.setFontPointSize(points * factor);
    }
    return scaled;
}

// Multiplies every font size of `document` by `factor`, paragraph marks
// included (they set the height of empty lines).
void scaleDocumentText(QTextDocument& document, double factor) {
    const double defaultPoints = document.defaultFont().pointSizeF();
    struct Span {
        int position;
        int length;
        QTextCharFormat format;
    };
    std::vector<Span> spans;
    std::vector<QTextBlock> blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        blocks.push_back(block);
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
            spans.push_back(
                {fragment.fragment().position(), fragment.fragment().length(),
                 scaledCharFormat(fragment.fragment().charFormat(), defaultPoints, factor)});
    }
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (const QTextBlock& block : blocks) {
        cursor.setPosition(block.position());
        cursor.mergeBlockCharFormat(scaledCharFormat(block.charFormat(), defaultPoints, factor));
    }
    for (const Span& span : spans) {
        cursor.setPosition(span.position);
        cursor.setPosition(span.position + span.length, QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(span.format);
    }
    cursor.endEditBlock();
    document.setUndoRedoEnabled(undo);
}

} // namespace

} // namespace zolvaro::detail

namespace zolvaro {

using namespace detail;

void HtmlBrowser::Navigate(const std::string& path) {
    if (!isAlive())
        return;
    QTextBrowser* view = handle_->view;
    const QUrl url = QUrl::fromLocalFile(toQt(path));
    view->document()->clear(); // drops the cached pictures as well
    if (view->source() == url)
        view->reload();
    else
        view->setSource(url, QTextDocument::HtmlResource);
    view->clearHistory();
    if (handle_->textScale != 1)
        scaleDocumentText(*view->document(), handle_->textScale);
}

bool HtmlBrowser::isAlive() const {
    return handle_ != nullptr && handle_->view != nullptr;
}

std::string HtmlBrowser::shownText() const {
    return isAlive() ? fromQt(handle_->view->toPlainText()) : "";
}

TActiveX::TActiveX() = default;
TActiveX::~TActiveX() = default;

void TActiveX::New(const std::string& window, const std::string&, std::optional<int> row,
                   std::optional<int> column, std::optional<int> width, std::optional<int> height) {
    window_ = window;
    row_ = row.value_or(0);
    column_ = column.value_or(0);
    width_ = width;
    height_ = height;
}

void TActiveX::setTextScale(double factor) {
    assert(factor > 0);
    textScale_ = factor;
    if (handle_ != nullptr)
        handle_->textScale = factor;
}

void TActiveX::rescaleShownPage(double factor) {
    setTextScale(factor);
    if (handle_ == nullptr || handle_->view == nullptr || handle_->view->source().isEmpty())
        return;
    QTextBrowser* view = handle_->view;
    view->document()->clear();
    view->reload();
    if (factor != 1)
        scaleDocumentText(*view->document(), factor);
}

HtmlBrowser TActiveX::Load() {
    handle_ = std::make_shared<HtmlViewHandle>();
    handle_->textScale = textScale_;
    WindowRecord* record = findWindow(window_);
    if (record == nullptr)
        return HtmlBrowser(handle_);
    QWidget* parent = record->widget();
    auto* view = new PageView(parent);
    view->setAccessibleName(toQt(accessibleName_));
    view->setGeometry(column_, row_, width_.value_or(parent->width()),
                      height_.value_or(parent->height()));
    view->show();
    handle_->view = view;
    return HtmlBrowser(handle_);
}

void TActiveX::setAccessibleName(const std::string& name) {
    accessibleName_ = name;
    if (handle_ != nullptr && handle_->view != nullptr)
        handle_->view->setAccessibleName(toQt(name));
}

void TActiveX::focus() {
    if (handle_ != nullptr && handle_->view != nullptr)
        handle_->view->setFocus(Qt::OtherFocusReason);
}

void TActiveX::Resize(int row, int column, int width, int height) {
    if (handle_ != nullptr && handle_->view != nullptr)
        handle_->view->setGeometry(column, row, width, height);
}

void TActiveX::Hide() {
    if (handle_ != nullptr && handle_->view != nullptr)
        handle_->view->hide();
}

void TActiveX::Show() {
    if (handle_ != nullptr && handle_->view != nullptr)
        handle_->view->show();
}

void TActiveX::Release() {
    if (handle_ != nullptr && handle_->view != nullptr) {
        handle_->view->hide();
        handle_->view->deleteLater();
        handle_->view = nullptr;
    }
}

} // namespace zolvaro
