// The Qt widget behind an HTML view, for checks of what it shows.
#pragma once

#include "toolkit/html_view.h"

class QTextBrowser;

namespace zolvaro::testing {

// The view's widget; null when the view is gone.
QTextBrowser* htmlViewWidget(const HtmlBrowser& browser);

} // namespace zolvaro::testing
