// The random pick and the selection of a session's questions.
#include "runner/core/question_selection.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <numeric>

namespace zolvaro {

namespace {

bool isShuffled(int orderSetting) {
    return orderSetting == shuffledNumberedByPosition || orderSetting == shuffledNumberedBySource;
}

std::vector<int> numbersUpTo(int count) {
    std::vector<int> numbers(static_cast<std::size_t>(count));
    std::iota(numbers.begin(), numbers.end(), 1);
    return numbers;
}

} // namespace

double SeededRandomSource::nextUnit() {
    // The top 53 bits as a fraction: every value is below 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

RandomSource& processRandomSource() {
    // Seeded on the first call only; later callers go on with the same engine, so each draw shifts
    // what the next caller gets.
    static SeededRandomSource source(
        static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                       std::chrono::system_clock::now().time_since_epoch())
                                       .count()));
    return source;
}

int randomPickPosition(int poolSize, double unit) {
    assert(poolSize >= 1);
    assert(unit >= 0 && unit < 1);
    // With 4 entries, `unit` below 1/6 gives position 1, below 1/2 gives 2, below 5/6 gives 3 and
    // the rest 4, so the two ends get half the share of the others.
    const double position = std::floor(1 + unit * (poolSize - 1) + 0.5);
    return std::clamp(static_cast<int>(position), 1, poolSize);
}

int takeRandomEntry(std::vector<int>& pool, RandomSource& random) {
    assert(!pool.empty());
    const int position = randomPickPosition(static_cast<int>(pool.size()), random.nextUnit());
    const auto taken = pool.begin() + (position - 1);
    // Copied before the erase, which invalidates the iterator.
    const int entry = *taken;
    pool.erase(taken);
    return entry;
}

int normalisedAskedCount(int questionCount, int askedCount) {
    return askedCount <= 0 || askedCount > questionCount ? questionCount : askedCount;
}

std::vector<int> selectQuestions(int questionCount, int askedCount, int orderSetting,
                                 RandomSource& random) {
    if (questionCount <= 0)
        return {};
    std::vector<int> selected = numbersUpTo(questionCount);
    if (isShuffled(orderSetting)) {
        // This pool starts as large as `selected` and loses one entry per pick, so it is never
        // empty when drawn from and each number is placed exactly once.
        std::vector<int> pool = numbersUpTo(questionCount);
        for (int& number : selected)
            number = takeRandomEntry(pool, random);
    }
    const int asked = normalisedAskedCount(questionCount, askedCount);
    // A new pool, because shuffling used up its own. Both lists lose the same number each time, so
    // std::find always meets it and the erase never gets end(). With 10 questions and 7 asked, 3
    // are dropped.
    std::vector<int> pool = numbersUpTo(questionCount);
    for (int dropped = 0; dropped < questionCount - asked; ++dropped) {
        const int number = takeRandomEntry(pool, random);
        selected.erase(std::find(selected.begin(), selected.end(), number));
    }
    return selected;
}

std::vector<std::string> gridLabels(const std::vector<int>& sourceNumbers, int orderSetting) {
    std::vector<std::string> labels;
    labels.reserve(sourceNumbers.size());
    for (std::size_t index = 0; index < sourceNumbers.size(); ++index) {
        // Source numbers 4, 1, 3 are labelled 1, 2, 3 when numbered by position and 4, 1, 3
        // otherwise.
        const int shown = orderSetting == shuffledNumberedByPosition ? static_cast<int>(index + 1)
                                                                     : sourceNumbers[index];
        labels.push_back(std::to_string(shown));
    }
    return labels;
}

} // namespace zolvaro
