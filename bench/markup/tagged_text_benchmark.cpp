// Reading a large test: the header, every question, and plain-mode markup
// removal over a long piece, each in bytes per second of the test text
// beside a memchr scan of the same text.
//
// The generated test is 980000 bytes with 1000 questions, written the way
// the clean-up leaves office HTML: every tag in a paragraph of its own,
// styled spans around the words.
#include "markup/tagged_text.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>

namespace zolvaro {
namespace {

constexpr std::size_t testSize = 980000;
constexpr int questionCount = 1000;

std::string paragraph(const std::string& text) {
    return "<p class=MsoNormal><span style='font-size:12.0pt;font-family:\"Times New "
           "Roman\"'>" +
           text + "</span></p>\r\n";
}

std::string question(int k, std::size_t size) {
    const std::string tag = "QUN" + std::to_string(k);
    std::string text = paragraph(tag) + paragraph("TEXT");
    std::string body = paragraph("Question " + std::to_string(k) + ": which of these is right?");
    for (int option = 1; body.size() + text.size() < size - 600; ++option)
        body += paragraph(std::to_string(option) + ") an option with <b>bold</b> words in it");
    text += body + paragraph("TEXT") + paragraph("ANSW") + paragraph("0100") + paragraph("ANSW") +
            paragraph("HINT") + paragraph("Think of the map.") + paragraph("HINT");
    text += paragraph(tag);
    return text;
}

// headerAtEnd puts the header behind the questions, so that finding it
// reads the whole text.
std::string generatedTest(bool headerAtEnd) {
    const std::string header =
        paragraph("HEADER") +
        paragraph("<b>Geography</b>:" + std::to_string(questionCount) + ":<i>30</i>:20") +
        paragraph("HEADER") + paragraph("RESULT") + paragraph("90=5:75=4:50=3:1=2") +
        paragraph("RESULT");
    std::string questions;
    const std::size_t perQuestion = (testSize - header.size()) / questionCount;
    for (int k = 1; k <= questionCount; ++k)
        questions += question(k, perQuestion);
    std::string text = headerAtEnd ? questions + header : header + questions;
    text.resize(testSize, ' ');
    return text;
}

const std::string& testAt(bool headerAtEnd) {
    static const std::string atStart = generatedTest(false);
    static const std::string atEnd = generatedTest(true);
    return headerAtEnd ? atEnd : atStart;
}

// A plain piece as long as the test in which thousands of different tags
// stand, each several times: the case the literal removal takes quadratic
// time for.
const std::string& longPlainPiece() {
    static const std::string piece = [] {
        std::string content;
        for (int index = 0; content.size() < testSize - 20; ++index)
            content += "<span id=" + std::to_string(index % 20000) + ">x</span>";
        content.resize(testSize - 20, ' ');
        return "RESULT " + content + " RESULT";
    }();
    return piece;
}

// The same length of text in which every tag is preceded by a stray "<":
// each stretch then holds two "<".
const std::string& strayOpenerPiece() {
    static const std::string piece = [] {
        std::string content;
        for (int index = 0; content.size() < testSize - 20; ++index)
            content += "x<" + std::to_string(index % 20000) + "<b>y";
        content.resize(testSize - 20, ' ');
        return "RESULT " + content + " RESULT";
    }();
    return piece;
}

void memchrScan(benchmark::State& state) {
    const std::string& text = testAt(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(memchrScan);

void extractHeader(benchmark::State& state) {
    const std::string& text = testAt(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(EXTRTAGHTML(headerTag, text, TagMode::Plain));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
    state.SetLabel(state.range(0) != 0 ? "header at the end" : "header at the start");
}
BENCHMARK(extractHeader)->Arg(0)->Arg(1);

void readAllQuestions(benchmark::State& state) {
    const std::string& text = testAt(false);
    for (auto _ : state) {
        const QuestionTagIndex index(text);
        for (int k = 1; k <= questionCount; ++k)
            benchmark::DoNotOptimize(index.question(k));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(readAllQuestions)->Unit(benchmark::kMillisecond);

// For comparison: every question searched for from the start of the text.
void readAllQuestionsSearchingFromTheStart(benchmark::State& state) {
    const std::string& text = testAt(false);
    for (auto _ : state) {
        for (int k = 1; k <= questionCount; ++k)
            benchmark::DoNotOptimize(readQuestion(text, k));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(readAllQuestionsSearchingFromTheStart)->Unit(benchmark::kMillisecond);

void plainModeOfALongPiece(benchmark::State& state) {
    const std::string& text = longPlainPiece();
    for (auto _ : state)
        benchmark::DoNotOptimize(EXTRTAGHTML(scaleTag, text, TagMode::Plain));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(plainModeOfALongPiece)->Unit(benchmark::kMillisecond);

void plainModeWithStrayOpeners(benchmark::State& state) {
    const std::string& text = strayOpenerPiece();
    for (auto _ : state)
        benchmark::DoNotOptimize(EXTRTAGHTML(scaleTag, text, TagMode::Plain));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}
BENCHMARK(plainModeWithStrayOpeners)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zolvaro
