// ENDTEMA's decisions and STATIS's values.
#include "runner/session_end.h"

#include "runner/clock_and_statistics.h"
#include "runner/runner_controls.h"
#include "runner/runner_texts.h"

#include <ctime>

namespace zolvaro {

namespace {

// ALANGMSG numbers.
constexpr int yesCaption = 3;
constexpr int noCaption = 4;
constexpr int finishedQuestion = 10;

// ALANG numbers of the statistics captions.
constexpr int rightCaption = 8;
constexpr int wrongCaption = 7;
constexpr int remainingCaption = 9;

// The three arrays and `values` share one order: right, wrong, remaining. A change to the order of
// one must be made in all of them, or a count appears beside another count's caption.
StatisticsDisplay displayOf(const std::array<int, 3>& values, int askedCount, bool withNumbers) {
    const std::array<int, 3> captions = {rightCaption, wrongCaption, remainingCaption};
    const std::array<const char*, 3> bars = {rightAnswersBar, wrongAnswersBar,
                                             remainingQuestionsBar};
    const std::array<const char*, 3> labels = {rightAnswersLabel, wrongAnswersLabel,
                                               remainingQuestionsLabel};
    StatisticsDisplay display;
    for (std::size_t index = 0; index < 3; ++index) {
        StatisticsRow& row = display.rows[index];
        row.bar = bars[index];
        row.label = labels[index];
        row.value = values[index];
        row.text = withNumbers ? statisticsLabel(ALANG(captions[index]), values[index], askedCount)
                               : ALANG(captions[index]);
    }
    // Index 2 is the remaining count, which STATIS returns as its answer to whether questions are
    // left.
    display.questionsLeft = values[2] != 0;
    return display;
}

} // namespace

EndConfirmation endConfirmation(int mode) {
    // The empty result asks nothing, and ENDTEMA then takes 1 as the answer without showing a
    // message.
    if (mode != stopSessionMode)
        return {};
    return {true, ALANGMSG(finishedQuestion), {ALANGMSG(yesCaption), ALANGMSG(noCaption)}};
}

// ENDTEMA calls this after its question has closed, so LTEMA is the value at that moment: a
// session that ended behind the open question is not ended twice.
bool goesOnToEnd(int mode, int confirmationResult, bool LTEMA) {
    if (!LTEMA)
        return false;
    // The result 1 stands for the first caption, yes; in stop mode any other result keeps the
    // session running.
    return mode != stopSessionMode || confirmationResult == 1;
}

StatisticsDisplay statisticsDisplay(const std::vector<QuestionRecord>& AUSER, int askedCount) {
    std::vector<int> verdicts;
    verdicts.reserve(AUSER.size());
    for (const QuestionRecord& record : AUSER)
        verdicts.push_back(static_cast<int>(record.verdict));
    const StatisticsCounts counts = countVerdicts(verdicts, askedCount);
    return displayOf({counts.right, counts.wrong, counts.remaining}, askedCount, true);
}

// The rows carry bare captions without numbers, since no session is there to count.
StatisticsDisplay idleStatistics() {
    StatisticsDisplay display = displayOf({0, 0, 0}, 0, false);
    display.questionsLeft = false;
    return display;
}

IdleRunnerValues idleRunnerValues() {
    return {};
}

namespace {

std::tm localTimeAt(std::time_t moment) {
    // localtime_r fills this local structure instead of the C library's shared one, so a later
    // conversion cannot change the result.
    std::tm local{};
    localtime_r(&moment, &local);
    return local;
}

std::tm localNow() {
    return localTimeAt(std::time(nullptr));
}

Date dateOf(const std::tm& local) {
    // tm_mon counts from 0 and tm_year from 1900: tm_mon 2 with tm_year 124 gives month 3 of 2024.
    return {.day = local.tm_mday, .month = local.tm_mon + 1, .year = local.tm_year + 1900};
}

std::string timeOfDayTextOf(const std::tm& local) {
    // A leap second (60) is shown as the last second of its minute.
    return timeOfDayText(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec);
}

} // namespace

Date todayDate() {
    return dateOf(localNow());
}

std::string currentTimeOfDayText() {
    return timeOfDayTextOf(localNow());
}

// The end of a session passes one moment to both this and timeOfDayTextAt, so the date and TIME2
// agree even when midnight passes while the results are written.
Date dateAt(std::int64_t secondsSince1970) {
    return dateOf(localTimeAt(static_cast<std::time_t>(secondsSince1970)));
}

std::string timeOfDayTextAt(std::int64_t secondsSince1970) {
    return timeOfDayTextOf(localTimeAt(static_cast<std::time_t>(secondsSince1970)));
}

} // namespace zolvaro
