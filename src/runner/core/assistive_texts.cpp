// The runner's texts for the keyboard and for screen readers; see
// assistive_texts.h.
#include "runner/core/assistive_texts.h"

#include "markup/windows1251.h"
#include "runner/core/runner_colours.h"
#include "runner/core/runner_texts.h"

#include <algorithm>

namespace zolvaro {

std::string choiceButtonName(int number, bool pressed) {
    std::string name = "Вариант "_cp1251 + std::to_string(number);
    if (pressed)
        name += ", нажат"_cp1251;
    return name;
}

std::string orderLabelName(int place, int shownNumber) {
    return "Пункт "_cp1251 + std::to_string(place) + ", место "_cp1251 +
           std::to_string(shownNumber);
}

std::string gridRowSpokenText(int indicationSetting, const std::vector<std::string>& row) {
    // A row without a caption or a verdict digit is read as one with an empty text there, so a
    // short row is never indexed past its end.
    std::string text = questionCaption(row.size() > 1 ? row[1] : std::string());
    const std::string digit = row.empty() ? std::string() : row[0];
    // Any digit but "1" and "2" ends with the caption alone, before the indication setting is
    // looked at.
    const bool answered = digit == "1" || digit == "2";
    if (!answered)
        return text;
    if (indicationSetting == rightOrWrongIndication)
        text += digit == "2" ? ", верно"_cp1251 : ", неверно"_cp1251;
    else if (indicationSetting == answeredIndication)
        text += ", отвечен"_cp1251;
    return text;
}

std::string verdictAnnouncement(int indicationSetting, std::string_view verdictDigit) {
    // Whatever is not "2" is announced as wrong, so this must be called only once the answer has a
    // verdict.
    if (indicationSetting == rightOrWrongIndication)
        return verdictDigit == "2" ? "Верно"_cp1251 : "Неверно"_cp1251;
    return "Ответ принят"_cp1251;
}

namespace {

// "N <word>" with the word's form for N: one (1, 21, ...), few (2 to 4, 22
// to 24, ...) or many (0, 5 to 20, 25, ...).
std::string countSpoken(const std::string& caption, const std::string& one, const std::string& few,
                        const std::string& many) {
    // The empty caption has to be caught by itself: std::all_of is true for an empty range, and
    // size() - 1 below would wrap around.
    if (caption.empty() ||
        !std::all_of(caption.begin(), caption.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return caption;
    // "015" starts at index 1 and leaves "15". In "000" nothing but zeros is found, so the minimum
    // picks the last index and one "0" remains.
    const std::size_t start = std::min(caption.find_first_not_of('0'), caption.size() - 1);
    const std::string digits = caption.substr(start);
    // Two digits are enough to choose the form, and they keep std::stoi in range however long the
    // caption is: "112" gives 12.
    const int lastTwo = std::stoi(digits.substr(digits.size() > 2 ? digits.size() - 2 : 0));
    const int last = lastTwo % 10;
    const std::string* word = &many;
    // 11 to 14 take the many form in spite of their last digit: 12 stays with `many`, while 22 has
    // the last digit 2 and takes `few`.
    if (lastTwo < 11 || lastTwo > 14) {
        if (last == 1)
            word = &one;
        else if (last >= 2 && last <= 4)
            word = &few;
    }
    return digits + " " + *word;
}

} // namespace

std::string startButtonSpokenText(const std::string& caption) {
    if (caption == startCaption)
        return "Начать работу"_cp1251;
    if (caption == stopCaption)
        return "Закончить работу"_cp1251;
    return caption;
}

std::string confirmButtonSpokenText(const std::string& caption) {
    return caption == confirmCaption ? "Ответить"_cp1251 : caption;
}

std::string minutesSpokenText(const std::string& caption) {
    return countSpoken(caption, "минута"_cp1251, "минуты"_cp1251, "минут"_cp1251);
}

std::string secondsSpokenText(const std::string& caption) {
    return countSpoken(caption, "секунда"_cp1251, "секунды"_cp1251, "секунд"_cp1251);
}

std::string runnerWindowSpokenName(const std::string& title) {
    return "Тест: "_cp1251 + title;
}

const std::string& startKeysToolTip() {
    // Returning a reference needs the _cp1251 literal to yield a string that outlives the call; a
    // temporary would be gone before the caller reads it. The other tool-tips and the help
    // paragraph need the same.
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

int enlargedPageTextPercent(int percent) {
    // Both ends are clamped: 300 + 25 comes back as 300, and a value below the range, such as 50,
    // rises to 100 and not to 75.
    return std::clamp(percent + pageTextPercentStep, normalPageTextPercent, largestPageTextPercent);
}

int reducedPageTextPercent(int percent) {
    return std::clamp(percent - pageTextPercentStep, normalPageTextPercent, largestPageTextPercent);
}

int& pageTextPercent() {
    // The value is shared by all callers, who can store through the reference. Nothing is checked
    // here, so the range is kept only by storing what the two step functions return.
    static int percent = normalPageTextPercent;
    return percent;
}

} // namespace zolvaro
