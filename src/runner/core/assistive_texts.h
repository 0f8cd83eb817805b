// What the runner tells a pupil who does not use the mouse or the screen as
// others do: the names a screen reader says for the choice buttons, the order
// labels and the grid's rows, the announcements after an answer, the keys
// shown in the tool-tips and on the description page, and the steps of the
// page text size (large print).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

// "Вариант 3", or "Вариант 3, нажат" while the button is pressed.
std::string choiceButtonName(int number, bool pressed);
// An order label: its place among the items and the number it shows,
// "Пункт 3, место 2".
std::string orderLabelName(int place, int shownNumber);
// What a screen reader says for a grid row (verdict digit, label): the
// question caption, followed by what the grid's colours tell with this
// indication setting and nothing more: ", отвечен" (answered indication), ", верно" or
// ", неверно" (right-or-wrong indication); nothing for an unanswered question
// or without indication.
std::string gridRowSpokenText(int indicationSetting, const std::vector<std::string>& row);
// The announcement after a judged answer: "Верно" or "Неверно" with the
// right-or-wrong indication, "Ответ принят" otherwise (the verdict stays as
// hidden as the grid keeps it).
std::string verdictAnnouncement(int indicationSetting, std::string_view verdictDigit);

// What a reader says for the captions the layout keeps in English and for
// the clocks: "Start" "Начать работу", "Stop" "Закончить работу", "Ok"
// "Ответить"; a clock's three digits as a count with its Russian word,
// "015" "15 минут", "001" "1 секунда", "022" "22 секунды" (a caption that is
// no number is said as it is).
std::string startButtonSpokenText(const std::string& caption);
std::string confirmButtonSpokenText(const std::string& caption);
std::string minutesSpokenText(const std::string& caption);
std::string secondsSpokenText(const std::string& caption);
// The runner window's name for a reader: "Тест: " and the test's title.
std::string runnerWindowSpokenName(const std::string& title);

// The keys, shown in the tool-tips of "Start", "OtR" and the hint labels and
// in a line at the end of the description page.
const std::string& startKeysToolTip();
const std::string& confirmKeysToolTip();
const std::string& hintKeysToolTip();
// The line as an HTML paragraph.
const std::string& keyboardHelpParagraph();

// Large print: the page text (question, description, hint) in percent of its
// normal size, from 100 % in steps of 25 % up to 300 %.
inline constexpr int normalPageTextPercent = 100;
inline constexpr int largestPageTextPercent = 300;
inline constexpr int pageTextPercentStep = 25;
// One step larger or smaller, kept within 100 % and 300 %.
int enlargedPageTextPercent(int percent);
int reducedPageTextPercent(int percent);
// The size of the runner's life (one per process), 100 % at the start.
int& pageTextPercent();

} // namespace zolvaro
