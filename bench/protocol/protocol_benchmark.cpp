// Speed of the protocol template work on sizes a school meets: a word
// processor's template of about 200 KB, and a protocol of 1000 questions.
// The row filling is shown beside the plain way of filling rows through a
// "!!" mark replaced in the whole text once per question, which rescans the
// growing protocol every time.
#include "markup/text.h"
#include "protocol/core/protocol_filling.h"
#include "protocol/core/protocol_template.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace zolvaro {
namespace {

// A template like a word processor's: a large header (fonts, styles, a
// picture as hex), the document placeholders split by markup, and one table
// row between two [TABLEA] marks.
std::string wordProcessorTemplate() {
    std::string text = "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Times;}}\r\n";
    text += "{\\pict\\pngblip ";
    for (int line = 0; line < 2500; ++line)
        text += "89504e470d0a1a0a0000000d4948445200000100000001000806000000\r\n";
    text += "}\r\n";
    for (std::string_view name : protocolPlaceholderNames) {
        if (name == "TABLEA")
            continue;
        const std::string word(name);
        text.append("\\pard {\\b [").append(word, 0, 3).append("}{\\insrsid1 ");
        text.append(word, 3).append("]}\\par\r\n");
    }
    text += "[TABLEA]\\par \\trowd\\cellx1000\\cellx2000\\cellx3000\\cellx4000\\cellx5000"
            "\\cellx6000\\pard\\intbl [NUMTEST]\\cell [NUMTHEME]\\cell [TYPEANS]\\cell "
            "[COUNTATT]\\cell [FACTANS]\\cell [TIMEQUE]\\cell\\row\\pard [TABLEA]\\par }";
    return text;
}

std::vector<QuestionRecord> thousandQuestions() {
    std::vector<QuestionRecord> records(1000);
    for (std::size_t index = 0; index < records.size(); ++index) {
        records[index].sourceNumber = static_cast<int>(index + 1);
        records[index].verdict = index % 3 == 0 ? Verdict::Wrong : Verdict::Right;
        records[index].attempts = 2;
        records[index].answer1 = "0110";
        records[index].answer2 = "1010";
        records[index].seconds = 31;
    }
    return records;
}

void normaliseTemplate(benchmark::State& state) {
    const std::string source = wordProcessorTemplate();
    for (auto _ : state)
        benchmark::DoNotOptimize(CLEARMYTAG(source));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * source.size()));
}
BENCHMARK(normaliseTemplate)->Unit(benchmark::kMillisecond);

void fillThousandRows(benchmark::State& state) {
    const std::string normalised = CLEARMYTAG(wordProcessorTemplate()).text;
    const auto records = thousandQuestions();
    ProtocolFacts facts;
    facts.userName = "Petrov";
    facts.askedCount = 1000;
    const SessionSummary summary = summarizeSession(records, 1000);
    std::size_t written = 0;
    for (auto _ : state) {
        const auto protocol = fillProtocol(normalised, facts, summary, records);
        written += protocol->size();
        benchmark::DoNotOptimize(protocol);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(fillThousandRows)->Unit(benchmark::kMillisecond);

// The rows put in through a "!!" mark replaced in the whole text, one
// question at a time, for comparison.
void fillThousandRowsThroughMark(benchmark::State& state) {
    const std::string normalised = CLEARMYTAG(wordProcessorTemplate()).text;
    const auto records = thousandQuestions();
    const TextPosition first = FINDFIRST("TABLEA", normalised);
    const TextPosition last = FINDLAST("TABLEA", normalised);
    const std::string block = SUBTEXT(normalised, first, last + 6 - first);
    const std::string row = REPLACETEXT(REPLACETEXT(block, "TABLEA", ""), "\\par ", "", 1);
    std::size_t written = 0;
    for (auto _ : state) {
        std::string text = REPLACETEXT(normalised, block, "!!");
        long long number = 0;
        for (const QuestionRecord& record : records) {
            std::string filled = row + "!!";
            filled = REPLACETEXT(filled, "NUMTEST", numberInWidth(++number, 4));
            filled = REPLACETEXT(filled, "NUMTHEME", numberInWidth(record.sourceNumber, 4));
            filled = REPLACETEXT(filled, "TYPEANS", "Right");
            filled = REPLACETEXT(filled, "COUNTATT", numberInWidth(record.attempts, 5));
            filled = REPLACETEXT(
                filled, "FACTANS",
                escapedForRtf(centredIn27(record.answer1 + " " + record.answer2 + " ")));
            filled = REPLACETEXT(filled, "TIMEQUE", numberInWidth(record.seconds, 4));
            text = REPLACETEXT(text, "!!", filled);
        }
        written += text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(written));
}
BENCHMARK(fillThousandRowsThroughMark)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
