// The clean-up of a long converted document: a body of about 980000 bytes
// with 1000 questions, in the form LibreOffice writes (UTF-8, run through the
// older suite's form first) and in the form Word writes. Every question has
// tags split by markup, a bracketed note of its own with a bold word, pictures
// and, for Word, the drawing comments; so the literal loops would make a pass
// over the whole text for nearly every fragment.
#include "creator/core/bracket_tags.h"
#include "creator/core/office_clean_up.h"
#include "creator/core/openoffice_form.h"
#include "creator/core/question_numbering.h"
#include "creator/long_document.h"
#include "markup/stretch_replacement.h"

#include <benchmark/benchmark.h>
#include <string>

namespace zolvaro {
namespace {

std::string wordStyleHtml() {
    std::string html = "<html>\r\n<head>\r\n<meta http-equiv=Content-Type content=\"text/html; "
                       "charset=windows-1251\">\r\n</head>\r\n<body lang=RU>\r\n"
                       "<p class=MsoNormal>[HEADER]Test:1000:0:0[HEADER]</p>\r\n";
    const std::size_t perQuestion = bodySize / questionCount;
    for (int question = 1; question <= questionCount; ++question) {
        const std::string number = std::to_string(question);
        std::string text =
            "<p class=MsoNormal><span lang=EN-US style='mso-ansi-language:EN-US'>[QUE]<o:p></o:p>"
            "</span></p>\r\n<p class=MsoNormal>[TEXT]Question " +
            number + " (see [<b>figure</b> " + number +
            "]) <!--[if gte vml 1]><v:shape id=\"_x0000_i" + number +
            "\"><v:imagedata src=\"tw.files/image" + number +
            ".png\" o:title=\"\"/></v:shape><![endif]--><![if !vml]><img width=32 height=32\r\n"
            "src=\"tw.files/image" +
            number +
            ".gif\"><![endif]>[TEXT]</p>\r\n"
            "<p class=MsoNormal>[AN<span class=GramE>SW]0</span>101[ANSW]</p>\r\n"
            "<p class=MsoNormal>[HINT]";
        const std::string end = "[HINT]</p>\r\n<p class=MsoNormal>[QUE]</p>\r\n";
        while (text.size() + end.size() < perQuestion)
            text += "Some text of the hint, <span class=GramE>checked</span> by grammar. ";
        html += text + end;
    }
    return html + "</body>\r\n</html>\r\n";
}

void BM_LibreOfficeDocumentCleanUp(benchmark::State& state) {
    const std::string html = libreOfficeHtml();
    for (auto _ : state) {
        std::string text = normalisedBracketTags(
            cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(html))));
        QUETAGCREATE(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_LibreOfficeDocumentCleanUp)->Unit(benchmark::kMillisecond);

void BM_WordDocumentCleanUp(benchmark::State& state) {
    const std::string html = wordStyleHtml();
    for (auto _ : state) {
        std::string text = normalisedBracketTags(cleanedWordHtml(bodyOfWordHtml(html)));
        QUETAGCREATE(text);
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * html.size()));
}
BENCHMARK(BM_WordDocumentCleanUp)->Unit(benchmark::kMillisecond);

// The bracket fragments of the cleaned LibreOffice body, done the fast way
// and the literal way, for comparison.
void bracketFragments(benchmark::State& state, bool literally) {
    const std::string body =
        cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(libreOfficeHtml())));
    const auto markers = [](std::string_view fragment) {
        return replaceStretches(fragment.substr(1, fragment.size() - 2), {"<", ">"}, noReplacement);
    };
    for (auto _ : state) {
        std::string text = literally ? replaceStretchesLiterally(body, {"[", "]"}, markers)
                                     : replaceStretches(body, {"[", "]"}, markers);
        benchmark::DoNotOptimize(text);
    }
}

void BM_BracketFragments(benchmark::State& state) {
    bracketFragments(state, false);
}
BENCHMARK(BM_BracketFragments)->Unit(benchmark::kMillisecond);

void BM_BracketFragmentsLiterally(benchmark::State& state) {
    bracketFragments(state, true);
}
BENCHMARK(BM_BracketFragmentsLiterally)->Unit(benchmark::kMillisecond)->Iterations(1);

// The comments of the Word body, the fast way and the literal way.
void wordComments(benchmark::State& state, bool literally) {
    const std::string body = bodyOfWordHtml(wordStyleHtml());
    for (auto _ : state) {
        std::string text = literally
                               ? replaceStretchesLiterally(body, {"<!--", "-->"}, noReplacement)
                               : replaceStretches(body, {"<!--", "-->"}, noReplacement);
        benchmark::DoNotOptimize(text);
    }
}

void BM_WordComments(benchmark::State& state) {
    wordComments(state, false);
}
BENCHMARK(BM_WordComments)->Unit(benchmark::kMillisecond);

void BM_WordCommentsLiterally(benchmark::State& state) {
    wordComments(state, true);
}
BENCHMARK(BM_WordCommentsLiterally)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
} // namespace zolvaro
