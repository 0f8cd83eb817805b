// Which questions a session asks, and in which order.
//
// At "Start" the runner takes the test's questions 1 to questionCount either
// in test order or shuffled, then drops questions at random until only
// askedCount are left; the survivors keep their order and become the grid's
// rows. Every random choice is the pick below, which is deliberately not
// uniform: from a pool of n entries it takes position round(1 + r * (n - 1))
// with halves going up, r uniform in [0, 1), so for n of 3 or more the first
// and the last entry are picked half as often as each entry between them.
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace zolvaro {

// A source of pseudo-random reals r with 0 <= r < 1.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double nextUnit() = 0;
};

// A deterministic source: the same seed gives the same sequence.
class SeededRandomSource : public RandomSource {
public:
    explicit SeededRandomSource(std::uint64_t seed) : engine_(seed) {}
    double nextUnit() override;

private:
    std::mt19937_64 engine_;
};

// The runner's generator: one per process, seeded from the system time in
// milliseconds when it is first used.
RandomSource& processRandomSource();

// The settings of question order.
inline constexpr int testOrder = 1;
inline constexpr int shuffledNumberedByPosition = 2;
inline constexpr int shuffledNumberedBySource = 3;

// The position (1 to poolSize) that the pick takes for the real `unit`
// (0 <= unit < 1): 1 + unit * (poolSize - 1), rounded with halves going up.
// poolSize is at least 1.
int randomPickPosition(int poolSize, double unit);

// Takes one entry out of a non-empty `pool` by the pick, with one real from
// `random`; the entries behind it move up one place. Returns the entry.
int takeRandomEntry(std::vector<int>& pool, RandomSource& random);

// The number of questions a session asks: askedCount, or questionCount when
// askedCount is 0, negative or larger than questionCount.
int normalisedAskedCount(int questionCount, int askedCount);

// The question numbers (1 to questionCount) of a new session in grid order.
// With the order setting 2 or 3 the order is shuffled by questionCount picks
// from the pool 1..questionCount; with any other setting it is test order.
// Then, while more than the normalised askedCount remain, a question number is
// picked from a fresh pool 1..questionCount and that question is dropped, so
// which questions are dropped does not depend on the order. Reads
// 2 * questionCount - askedCount reals from `random` when shuffling, only
// questionCount - askedCount otherwise. A questionCount of 0 or less gives no
// questions.
std::vector<int> selectQuestions(int questionCount, int askedCount, int orderSetting,
                                 RandomSource& random);

// What the grid shows for each selected question: its position 1, 2, 3, ...
// with the order setting 2, else its own number. Decimal, no padding.
std::vector<std::string> gridLabels(const std::vector<int>& sourceNumbers, int orderSetting);

} // namespace zolvaro
