// The runner's fixed texts: the caption table ALANG, the message table
// ALANGMSG, the other captions its windows show and the names of the files it
// writes into its temporary directory.
//
// Every text is Windows-1251, as shown to the user; the blank before "!" and
// "?" in the messages belongs to the texts.
#pragma once

#include "protocol/core/protocol_file.h"

#include <string>
#include <string_view>

namespace zolvaro {

// Caption number `number` of the runner's caption table: 1 "Фамилия И О",
// 2 "Группа", 3 "Вопрос", 4 "Тест", 6 "Статистика", 7 "Неверно", 8 "Верно",
// 9 "Осталось", 11 "Подсказка", 12 "Процент", 13 "Пропущен", 14 "Включено",
// 15 "Отключено". Numbers the table does not hold (5, 10, and any outside 1 to
// 15) give the empty text.
const std::string& ALANG(int number);

// Message number `number` of the runner's message table: 1 "Вы не закончили
// работу !", 2 "Отсутствует Фамилия И О !", 3 "Да", 4 "Нет", 5 "Все попытки
// выбраны !", 6 "Нет ответа !", 9 "Время вышло !", 10 "Вы закончили работу ?".
// Numbers the table does not hold (7, 8, and any outside 1 to 10) give the
// empty text.
const std::string& ALANGMSG(int number);

// What the runner says when its own test cannot be read, in a plain system
// message box (ASCII, so the same in every code page).
inline constexpr std::string_view readFailureText = "Error readres!";
inline constexpr std::string_view readFailureTitle = "Warning";

// Captions of the runner window that are not in the tables.
inline constexpr std::string_view startCaption = "Start";
inline constexpr std::string_view stopCaption = "Stop";
inline constexpr std::string_view confirmCaption = "Ok";
inline constexpr std::string_view minutesCaption = "min";
inline constexpr std::string_view secondsCaption = "sec";
inline constexpr std::string_view hintCaption = "?";
// The label over the statistics bars when statistics are switched off.
const std::string& statisticsOffCaption();
// The heading of the answer entry area.
const std::string& answerEntryCaption();
// The tool-tip of both hint labels.
const std::string& hintToolTip();

// Files the runner writes into its temporary directory.
inline constexpr std::string_view descriptionPageFileName = "descr.htm";
inline constexpr std::string_view blankPageFileName = "empty.htm";
inline constexpr std::string_view questionPageFileName = "que.htm";
// The image bundle is imageBundleFileName of storage/test_package.h.
// The folder of filled protocols beside the test executable is
// protocolFolderName of protocol/core/protocol_file.h, the one place that names it.

// The caption of an open question: "Вопрос", a blank and the question's grid
// label, for example "Вопрос 7".
std::string questionCaption(std::string_view gridLabel);

} // namespace zolvaro
