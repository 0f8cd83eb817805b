// The question selection at "Start" for a test of 1000 questions: shuffled
// and cut to half, shuffled in full, and in test order cut to half, with the
// grid labels. The selection's pool removals are quadratic in the number of
// questions; this shows what that costs at the largest test we expect.
#include "runner/core/question_selection.h"

#include <benchmark/benchmark.h>

namespace zolvaro {
namespace {

void selectAndLabel(benchmark::State& state, int orderSetting, int askedCount) {
    SeededRandomSource random(20100305);
    for (auto _ : state) {
        auto selected = selectQuestions(1000, askedCount, orderSetting, random);
        auto labels = gridLabels(selected, orderSetting);
        benchmark::DoNotOptimize(selected.data());
        benchmark::DoNotOptimize(labels.data());
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_SelectShuffledHalfOf1000(benchmark::State& state) {
    selectAndLabel(state, shuffledNumberedBySource, 500);
}
void BM_SelectShuffledAllOf1000(benchmark::State& state) {
    selectAndLabel(state, shuffledNumberedByPosition, 1000);
}
void BM_SelectInOrderHalfOf1000(benchmark::State& state) {
    selectAndLabel(state, testOrder, 500);
}

BENCHMARK(BM_SelectShuffledHalfOf1000);
BENCHMARK(BM_SelectShuffledAllOf1000);
BENCHMARK(BM_SelectInOrderHalfOf1000);

} // namespace
} // namespace zolvaro
