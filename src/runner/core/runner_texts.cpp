// The runner's caption and message tables, kept as the user sees them.
#include "runner/core/runner_texts.h"

#include "markup/windows1251.h"

#include <array>

namespace zolvaro {

namespace {

// Holds the runner's Windows-1251 texts and hands most of them out by reference to shared strings.
// The two numbered lookups fall back to the one empty string here, so a caller gets a valid
// reference for any number. questionCaption builds on the caption table and returns a new string
// instead.
const std::string& emptyText() {
    static const std::string text;
    return text;
}

} // namespace

const std::string& ALANG(int number) {
    static const std::array<const std::string*, 15> table = {
        &"Фамилия И О"_cp1251,
        &"Группа"_cp1251,
        &"Вопрос"_cp1251,
        &"Тест"_cp1251,
        nullptr,
        &"Статистика"_cp1251,
        &"Неверно"_cp1251,
        &"Верно"_cp1251,
        &"Осталось"_cp1251,
        nullptr,
        &"Подсказка"_cp1251,
        &"Процент"_cp1251,
        &"Пропущен"_cp1251,
        &"Включено"_cp1251,
        &"Отключено"_cp1251,
    };
    // The range test must come first, since it keeps the index inside the table. Number 11 reads
    // table[10]; number 5 passes the range test but meets a null entry.
    if (number < 1 || number > static_cast<int>(table.size()) || table[number - 1] == nullptr)
        return emptyText();
    return *table[number - 1];
}

const std::string& ALANGMSG(int number) {
    static const std::array<const std::string*, 10> table = {
        &"Вы не закончили работу !"_cp1251,
        &"Отсутствует Фамилия И О !"_cp1251,
        &"Да"_cp1251,
        &"Нет"_cp1251,
        &"Все попытки выбраны !"_cp1251,
        &"Нет ответа !"_cp1251,
        nullptr,
        nullptr,
        &"Время вышло !"_cp1251,
        &"Вы закончили работу ?"_cp1251,
    };
    if (number < 1 || number > static_cast<int>(table.size()) || table[number - 1] == nullptr)
        return emptyText();
    return *table[number - 1];
}

const std::string& statisticsOffCaption() {
    return "О т к л ю ч е н о"_cp1251;
}

const std::string& answerEntryCaption() {
    return "Ввод ответа"_cp1251;
}

const std::string& hintToolTip() {
    return "Подсказка к вопросу"_cp1251;
}

std::string questionCaption(std::string_view gridLabel) {
    // This copies the table entry, so the appends below leave the shared caption unchanged.
    std::string caption = ALANG(3);
    caption += ' ';
    caption += gridLabel;
    return caption;
}

} // namespace zolvaro
