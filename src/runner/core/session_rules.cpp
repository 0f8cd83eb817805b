// Reopening, attempt slots, hints and the automatic advance.
#include "runner/core/session_rules.h"

#include <algorithm>
#include <cassert>

namespace zolvaro {

namespace {

// Decides from plain values whether a question may open, where an answer is kept and which row
// comes next. The functions hold no state, so the caller passes current verdicts and attempts each
// time.
constexpr int unanswered = 0;

// The first row from `firstRow` on whose verdict is unanswered; 0 when none.
int firstUnansweredFrom(const std::vector<int>& verdicts, int firstRow) {
    for (auto row = static_cast<std::size_t>(firstRow); row <= verdicts.size(); ++row) {
        if (verdicts[row - 1] == unanswered)
            return static_cast<int>(row);
    }
    // Rows count from 1, so 0 cannot be mistaken for a row.
    return 0;
}

} // namespace

bool isBlankText(std::string_view text) {
    // all_of is true for an empty range, so empty text is blank too.
    return std::all_of(text.begin(), text.end(), [](char byte) {
        return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\n';
    });
}

bool mayOpenQuestion(int verdict, int attempts, int allowedAttempts) {
    return verdict == unanswered || attempts < allowedAttempts;
}

int answerSlotOfAttempt(int attempt) {
    return attempt >= 1 && attempt <= 3 ? attempt : 0;
}

bool offersHint(int hintSetting, std::string_view hintHtml) {
    return hintSetting == 1 && !isBlankText(hintHtml);
}

int automaticAdvanceTarget(const std::vector<int>& verdicts, int currentRow) {
    assert(currentRow >= 1 && static_cast<std::size_t>(currentRow) <= verdicts.size());
    // The last row skips the forward search: verdicts 0, 2, 0 at row 3 give row 1, not 3. At row 2
    // they give row 3.
    if (static_cast<std::size_t>(currentRow) < verdicts.size()) {
        if (const int target = firstUnansweredFrom(verdicts, currentRow); target != 0)
            return target;
    }
    return firstUnansweredFrom(verdicts, 1);
}

} // namespace zolvaro
