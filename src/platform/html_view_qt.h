// The Qt side of an HTML view's handle: the page widget behind a view and
// the text scale it draws with, shared by the view and the tests' helpers
// that look at what the widget shows.
#pragma once

#include "platform/html_view.h"

#include <QPointer>
#include <QTextBrowser>

namespace zolvaro::detail {

struct HtmlViewHandle {
    QPointer<QTextBrowser> view; // null once the view is gone
    double textScale = 1;
};

} // namespace zolvaro::detail
