// The clean-up of a long converted document: a body of about 980000 bytes
// with 1000 questions, in the form LibreOffice writes (UTF-8, run through the
// older suite's form first) and in the form Word writes. Every question has
// tags split by markup, a bracketed note of its own with a bold word, pictures
// and, for Word, the drawing comments; so the literal loops would make a pass
// over the whole text for nearly every fragment.
#include "creator/bracket_tags.h"
#include "creator/office_clean_up.h"
#include "creator/openoffice_form.h"
#include "creator/question_numbering.h"
#include "creator/stretch_replacement.h"

#include <benchmark/benchmark.h>
#include <string>

namespace zolvaro {
namespace {

constexpr int questionCount = 1000;
constexpr std::size_t bodySize = 980000;

// Filler text of a question, in UTF-8 Cyrillic.
std::string filler(std::size_t bytes) {
    const std::string words = "Текст вопроса с  формулами и\tпояснениями. ";
    std::string text;
    while (text.size() < bytes)
        text += words;
    return text;
}

std::string libreOfficeHtml() {
    std::string html = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0 Transitional//EN\">\n<html>\n"
                       "<head>\n\t<meta http-equiv=\"content-type\" content=\"text/html; "
                       "charset=utf-8\"/>\n</head>\n<body lang=\"ru-RU\" dir=\"ltr\">\n"
                       "<p>[HEADER]Тест:1000:0:0[HEADER]</p>\n";
    const std::string paragraph = "<p style=\"line-height: 100%; margin-bottom: 0cm\">";
    const std::size_t perQuestion = bodySize / questionCount;
    for (int question = 1; question <= questionCount; ++question) {
        std::string text = paragraph + "[QU<b>E</b>]</p>\n" + paragraph + "[TEXT]" + "Вопрос " +
                           std::to_string(question) + " (см. [<b>рисунок</b> " +
                           std::to_string(question) + "]) Δ ";
        if (question % 10 == 0)
            text += "<img src=\"tw_html_" + std::to_string(question) +
                    ".png\" name=\"Рисунок\" align=\"bottom\" width=\"32\" height=\"32\" "
                    "border=\"0\"/>";
        text += "[TEXT]</p>\n" + paragraph + "[<span lang=\"en-US\">ANSW</span>]0101[ANSW]</p>\n" +
                paragraph + "[HINT]";
        const std::string end = "[HINT]</p>\n" + paragraph + "[QUE]</p>\n";
        text += filler(
            perQuestion > text.size() + end.size() ? perQuestion - text.size() - end.size() : 0);
        html += text + end;
    }
    return html + "</body>\n</html>\n";
}

std::string wordHtml() {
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
    const std::string html = wordHtml();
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
    const std::string body = bodyOfWordHtml(wordHtml());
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
