// Assembly of the runner's pages from the head and a fragment.
#include "runner/core/page.h"

namespace zolvaro {

std::string pageText(std::string_view fragment) {
    std::string page;
    page.reserve(CHEADHTM.size() + fragment.size() + pageEnd.size());
    page += CHEADHTM;
    page += fragment;
    page += pageEnd;
    return page;
}

} // namespace zolvaro
