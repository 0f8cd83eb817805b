// Item analysis of one test over a class: per question how easy it was, how
// well it told the stronger pupils from the weaker, the attempts and times,
// and for a choice question how often each option was pressed; for the test
// its reliability, the standard error of measurement and the distribution of
// the percentages.
//
// Questions asked to only some pupils (random subsets) are handled exactly:
// every figure of a question counts only the pupils who were asked it, and
// the covariance of two questions only the pupils asked both. A pupil's
// total score is the share of the questions they were asked that they
// answered right, so that pupils asked different numbers of questions
// compare. A figure that cannot be computed (too few pupils, no spread) is
// nothing rather than a number that means nothing.
#pragma once

#include "results/class_results.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace zolvaro::results {

// The thresholds the words of a question's flags stand for; the page states
// them.
inline constexpr double tooEasyFacility = 0.90;
inline constexpr double tooHardFacility = 0.20;
inline constexpr double weakDiscrimination = 0.20;
// A question is flagged only when at least this many pupils were asked it:
// the share of fewer says little.
inline constexpr std::size_t fewestAskedForFlags = 5;
// The share of the pupils asked a question in each of its upper and lower
// groups.
inline constexpr double extremeGroupShare = 0.27;

enum class ItemFlag {
    TooEasy,             // facility at least tooEasyFacility
    TooHard,             // facility at most tooHardFacility
    DoesNotDiscriminate, // 0 <= discrimination < weakDiscrimination
    ProbablyWrongKey,    // discrimination below 0: the weaker do better
};

// The flag in the teacher's words ("слишком лёгкий", Windows-1251).
std::string flagText(ItemFlag flag);

// One option of a choice question: how many of the pupils who answered
// pressed it, and how many of the question's upper and lower groups did.
struct OptionFigures {
    std::size_t pressed = 0;
    std::size_t pressedByUpper = 0;
    std::size_t pressedByLower = 0;
    // Pressed in the key (the answer most often counted right).
    bool inKey = false;
    // Nobody pressed it.
    bool nobodyChose = false;
    // Not in the key, yet more of the upper group pressed it than of the
    // lower group.
    bool strongestChoseWrongly = false;
};

// The options of a choice question: its buttons' number, the key as "0"/"1"
// digits (empty when nobody answered right, so that the key is not known)
// and the pupils whose answer is a pattern of the buttons.
struct DistractorTable {
    std::string key;
    std::size_t answered = 0;
    std::vector<OptionFigures> options;
};

struct ItemFigures {
    int number = 0;
    std::size_t asked = 0;
    std::size_t right = 0;
    // right / asked.
    double facility = 0;
    // The size of each of the upper and lower groups among the pupils asked,
    // and the share right in each; nothing with fewer than two pupils asked.
    std::size_t groupSize = 0;
    std::optional<double> upperFacility;
    std::optional<double> lowerFacility;
    // upperFacility - lowerFacility.
    std::optional<double> discrimination;
    // The point-biserial correlation of the question (right 1, else 0) with
    // the pupil's share right of the other questions they were asked, over
    // the pupils asked it and at least one other; nothing without spread in
    // either.
    std::optional<double> pointBiserial;
    double meanAttempts = 0;
    double meanSeconds = 0;
    double medianSeconds = 0;
    // For a choice question (every answer given a pattern of "0"/"1" digits
    // of one length, two buttons at least).
    std::optional<DistractorTable> distractors;
    // None when fewer than fewestAskedForFlags were asked.
    std::vector<ItemFlag> flags;
};

enum class ReliabilityMethod {
    // Every pupil was asked every question.
    KuderRichardson20,
    // Questions asked to only some pupils: Cronbach's alpha of the
    // covariances of the pupils asked both questions of each pair.
    CronbachAlpha,
};

struct TestFigures {
    std::size_t sessions = 0;
    // Sessions that were interrupted (the table's interruptions above 0).
    std::size_t interruptedSessions = 0;
    // Rows of the tables that could not be read (ClassResults).
    std::size_t unreadableRows = 0;
    std::size_t questions = 0;
    ReliabilityMethod method = ReliabilityMethod::KuderRichardson20;
    // Nothing with fewer than two pupils or questions, no spread of the
    // total, or (for alpha) a pair of questions fewer than two pupils were
    // asked together.
    std::optional<double> reliability;
    // The standard deviation of the total score and the standard error of
    // measurement (deviation times the root of 1 - reliability), both in
    // percentage points of the whole test.
    std::optional<double> standardDeviation;
    std::optional<double> standardError;
    // How many sessions' percentages fall into 0-10, 10-20, ..., 90-100 (the
    // upper bound in the next band, 100 in the last).
    std::vector<std::size_t> percentageBands;
};

struct ItemAnalysis {
    TestFigures test;
    // In the order of the questions' numbers.
    std::vector<ItemFigures> items;
};

// The analysis of `results`, whose rows all come from one test.
ItemAnalysis itemAnalysis(const ClassResults& results);

} // namespace zolvaro::results
