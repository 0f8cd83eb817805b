// The embedded HTML view: a page view placed in a toolkit window that shows
// local HTML files. Pages are Windows-1251 without a character set
// declaration; relative picture references resolve against the page's folder.
//
//     TActiveX view;
//     view.New("WinTest", "Shell.Explorer.2", 100, 5, 700, 370);
//     HtmlBrowser browser = view.Load();
//     browser.Navigate(PATHTMP + "descr.htm");
//
// A view lives as long as its window; a browser object whose view is gone
// ignores every call.
#pragma once

#include <memory>
#include <optional>
#include <string>

class QTextBrowser;

namespace zolvaro {

namespace detail {
struct HtmlViewHandle;
}

class HtmlBrowser;
namespace testing {
QTextBrowser* htmlViewWidget(const HtmlBrowser& browser);
}

// The view's automation object.
class HtmlBrowser {
public:
    HtmlBrowser() = default;

    // Shows the file at a full path (Windows-1251): always its current
    // content, also when the path is that of the page on show. Does not wait
    // for anything beyond reading the file; a file that cannot be read shows
    // an empty page.
    void Navigate(const std::string& path);

    // Whether the view still exists.
    bool isAlive() const;
    // The text of the page on show, without markup (Windows-1251), for checks.
    std::string shownText() const;

private:
    friend class TActiveX;
    friend QTextBrowser* testing::htmlViewWidget(const HtmlBrowser& browser);
    explicit HtmlBrowser(std::shared_ptr<detail::HtmlViewHandle> handle)
        : handle_(std::move(handle)) {}
    std::shared_ptr<detail::HtmlViewHandle> handle_;
};

class TActiveX {
public:
    TActiveX();
    ~TActiveX();
    TActiveX(const TActiveX&) = delete;
    TActiveX& operator=(const TActiveX&) = delete;

    // Remembers the placement in the named window; no row or column is 0, no
    // width or height is that of the window. The program identifier names
    // the kind of view ("Shell.Explorer.2"); every identifier gets the HTML
    // view.
    void New(const std::string& window, const std::string& programIdentifier,
             std::optional<int> row, std::optional<int> column, std::optional<int> width,
             std::optional<int> height);
    // Creates the view, visible, at the remembered place and gives its
    // automation object; an object that ignores every call when the window
    // does not exist.
    HtmlBrowser Load();

    // Shows the text of every page from the next navigation on at `factor`
    // times the sizes the page gives it (its default size included), so that
    // text scales with a window scaled to the screen; pictures keep their
    // size. The factor is 1 until set. Precondition: factor > 0.
    void setTextScale(double factor);
    // The same, and the page on show is shown again at once at the new
    // factor (from its top). Precondition: factor > 0.
    void rescaleShownPage(double factor);

    // What a screen reader calls the view ("Вопрос", "Подсказка"): from its
    // creation on, or at once when it exists.
    void setAccessibleName(const std::string& name);
    // Gives the view the keyboard's focus, so that a reader reads the page.
    void focus();

    void Resize(int row, int column, int width, int height);
    void Hide();
    void Show();
    // Destroys the view; its automation object then ignores every call.
    void Release();

private:
    std::string window_;
    int row_ = 0;
    int column_ = 0;
    std::optional<int> width_;
    std::optional<int> height_;
    double textScale_ = 1;
    std::string accessibleName_;
    std::shared_ptr<detail::HtmlViewHandle> handle_;
};

} // namespace zolvaro
