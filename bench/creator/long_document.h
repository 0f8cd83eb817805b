// A long converted document for the creator's benchmarks: a body of about
// 980000 bytes with 1000 questions, as LibreOffice writes it (UTF-8). Every
// question has tags split by markup, a bracketed note of its own with a bold
// word and an English span; every tenth has a picture.
#pragma once

#include <cstddef>
#include <string>

namespace zolvaro {

inline constexpr int questionCount = 1000;
inline constexpr std::size_t bodySize = 980000;

// Filler text of a question, in UTF-8 Cyrillic.
inline std::string filler(std::size_t bytes) {
    const std::string words = "Текст вопроса с  формулами и\tпояснениями. ";
    std::string text;
    while (text.size() < bytes)
        text += words;
    return text;
}

inline std::string libreOfficeHtml() {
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

} // namespace zolvaro
