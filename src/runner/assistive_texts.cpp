// The runner's texts for the keyboard and for screen readers; see
// assistive_texts.h.
#include "runner/assistive_texts.h"

#include "markup/windows1251.h"
#include "runner/runner_colours.h"
#include "runner/runner_texts.h"

#include <algorithm>

namespace zolvaro {

// Only the pressed state is spoken; a released button has just its number. The pieces all pass
// through `_cp1251`, and an addition must do the same to keep the text in one encoding.
std::string choiceButtonName(int number, bool pressed) {
    std::string name = "Вариант "_cp1251 + std::to_string(number);
    if (pressed)
        name += ", нажат"_cp1251;
    return name;
}

// `place` stays with the label while `shownNumber` changes with the clicks, so label 2 showing 4
// is read as "Пункт 2, место 4".
std::string orderLabelName(int place, int shownNumber) {
    return "Пункт "_cp1251 + std::to_string(place) + ", место "_cp1251 +
           std::to_string(shownNumber);
}

// Cell 0 of the row holds the verdict digit and cell 1 what the caption is made from; a row too
// short for either is read as having it empty. A digit other than "1" or "2" means unanswered and
// adds nothing, and neither does a setting other than the two tested below.
std::string gridRowSpokenText(int indicationSetting, const std::vector<std::string>& row) {
    std::string text = questionCaption(row.size() > 1 ? row[1] : std::string());
    const std::string digit = row.empty() ? std::string() : row[0];
    const bool answered = digit == "1" || digit == "2";
    if (!answered)
        return text;
    if (indicationSetting == rightOrWrongIndication)
        text += digit == "2" ? ", верно"_cp1251 : ", неверно"_cp1251;
    else if (indicationSetting == answeredIndication)
        text += ", отвечен"_cp1251;
    return text;
}

// With the right-or-wrong setting every digit except "2" is announced as wrong. Under any other
// setting the text is the same for both verdicts, so it does not give the result away.
std::string verdictAnnouncement(int indicationSetting, std::string_view verdictDigit) {
    if (indicationSetting == rightOrWrongIndication)
        return verdictDigit == "2" ? "Верно"_cp1251 : "Неверно"_cp1251;
    return "Ответ принят"_cp1251;
}

const std::string& startKeysToolTip() {
    return "Начать или закончить работу: Enter в поле имени, Esc во время работы"_cp1251;
}

const std::string& confirmKeysToolTip() {
    return "Подтвердить ответ: Enter; варианты и порядок: цифры 1-9, Backspace отменяет шаг"_cp1251;
}

const std::string& hintKeysToolTip() {
    return "Подсказка к вопросу: F1; закрыть подсказку: Esc"_cp1251;
}

const std::string& keyboardHelpParagraph() {
    // A size of its own in points, which the page scale multiplies (the
    // relative size of <small> it would leave as it is).
    return "<p style=\"font-size:10pt\">Клавиатура: Enter - начать, стрелки и Enter - выбрать "
           "вопрос, цифры 1-9 - варианты ответа, Enter - ответить, F1 - подсказка, Esc - "
           "закончить; Ctrl+Плюс и Ctrl+Минус - крупнее и мельче текст, Ctrl+0 - "
           "обычный.</p>"_cp1251;
}

// Only computes the new size; storing it through `pageTextPercent` is up to the caller. At the
// largest size a further step returns that size again.
int enlargedPageTextPercent(int percent) {
    return std::clamp(percent + pageTextPercentStep, normalPageTextPercent, largestPageTextPercent);
}

// The normal size is also the lower limit, so this undoes an enlargement but does not go below
// normal.
int reducedPageTextPercent(int percent) {
    return std::clamp(percent - pageTextPercentStep, normalPageTextPercent, largestPageTextPercent);
}

// Returns a reference to the one value kept for the whole run, so assigning to the result changes
// the size for later callers.
int& pageTextPercent() {
    static int percent = normalPageTextPercent;
    return percent;
}

} // namespace zolvaro
