// Writing the figures as JSON.
#include "results/results_json.h"

#include "markup/windows1251.h"
#include "results/item_analysis.h"
#include "results/pupil_history.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <optional>
#include <sstream>
#include <vector>

namespace zolvaro::results {

namespace {

// Turns the figures of one test, or the histories of pupils, into JSON text. Small helpers render
// single values, and Object and array join these finished pieces into larger ones, so nesting is
// built from the inside out. The two writers share one pattern: the outermost object is opened and
// closed by hand, and its long list is gathered in a string that goes to the stream whenever it
// has grown large. The functions returning a string run the same writers on a string stream.
std::string number(double value) {
    // JSON has no notation for infinities or NaN.
    if (!std::isfinite(value))
        return "null";
    char text[40];
    // Twelve significant digits without trailing zeros: 50 gives "50", and 200.0 / 3 gives
    // "66.6666666667". Sign, digits, point and exponent together stay well within the 40
    // characters.
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

// An empty optional becomes null, so a figure that could not be computed stays distinct from a
// real 0.
std::string number(const std::optional<double>& value) {
    return value ? number(*value) : "null";
}

std::string truth(bool value) {
    return value ? "true" : "false";
}

// A field of a row that holds a whole number, as a number; any other text
// as null.
std::string wholeNumber(std::string_view field) {
    // The digits are copied out as they stand, without conversion, so the length limit is what
    // bounds the number. Fifteen digits stay below 2^53, which a reader that keeps numbers as
    // doubles still holds exactly. A sign, a point or a space makes the field null.
    if (field.empty() || field.size() > 15 ||
        field.find_first_not_of("0123456789") != std::string_view::npos)
        return "null";
    return std::string(field);
}

// "name": value pairs joined into an object.
class Object {
public:
    // Only the name is quoted here. The value must be finished JSON already, so text has to pass
    // through jsonString first. The first member brings the opening brace and later ones a comma;
    // names are not checked for duplicates.
    Object& add(std::string_view name, const std::string& value) {
        text += text.empty() ? '{' : ',';
        text += jsonString(name);
        text += ':';
        text += value;
        return *this;
    }
    // Closes a copy and leaves the object itself open.
    std::string done() const { return text.empty() ? "{}" : text + "}"; }
    // The object so far without its closing brace, for members written
    // after it by hand. Precondition: it has a member.
    const std::string& unclosed() const {
        // The opening brace is written only with the first member, so an empty object has nothing
        // to continue from.
        assert(!text.empty());
        return text;
    }

private:
    std::string text;
};

// Calls write once per item, in order, which lets a callback count the items as it goes. The
// callback returns finished JSON; no items give "[]".
template <typename Items, typename Write>
std::string array(const Items& items, Write write) {
    std::string text = "[";
    bool first = true;
    for (const auto& item : items) {
        if (!first)
            text += ",";
        first = false;
        text += write(item);
    }
    return text + "]";
}

// Writes `text` to `output` once it is large, and empties it.
void writeOnceLarge(std::string& text, std::ostream& output) {
    // Smaller text stays where it is, so the caller must write out the remainder after its last
    // piece.
    if (text.size() < 64 * 1024)
        return;
    output.write(text.data(), std::streamsize(text.size()));
    text.clear();
}

// One session in the list of pupils.
std::string pupilObject(const SessionRow& row, std::vector<std::string_view>& fields) {
    // The fields vector belongs to the caller and is refilled for each row, sparing a new
    // allocation per pupil. The views are copied into the returned text before the next refill.
    // The numbers below are column positions, so a change in the order of sessionColumns must be
    // followed here.
    row.fieldsInto(fields, sessionColumns);
    return Object()
        .add("name", jsonString(fields[2]))
        .add("group", jsonString(fields[3]))
        .add("date", jsonString(fields[0]))
        .add("time", jsonString(fields[1]))
        .add("right", wholeNumber(fields[6]))
        .add("asked", wholeNumber(fields[5]))
        .add("percentage", number(row.percentage()))
        .add("grade", jsonString(fields[10]))
        .add("seconds", wholeNumber(fields[11]))
        .add("interruptions", wholeNumber(fields[13]))
        .add("downtime", wholeNumber(fields[14]))
        .done();
}

} // namespace

// Quotes and escapes byte by byte. Bytes from 0x20 up, other than the quote and the backslash,
// pass unchanged, so the text must be UTF-8 already; Windows-1251 words have to be converted
// before they come here.
std::string jsonString(std::string_view text) {
    std::string quoted = "\"";
    for (const char byte : text) {
        switch (byte) {
        case '"':
            quoted += "\\\"";
            break;
        case '\\':
            quoted += "\\\\";
            break;
        case '\n':
            quoted += "\\n";
            break;
        case '\r':
            quoted += "\\r";
            break;
        case '\t':
            quoted += "\\t";
            break;
        default:
            // Where char is signed, the bytes of Cyrillic letters in UTF-8 are negative (0xD0 is
            // -48) and would pass for control characters without the cast.
            if (static_cast<unsigned char>(byte) < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", unsigned(byte));
                quoted += escape;
            } else {
                quoted += byte;
            }
        }
    }
    return quoted + "\"";
}

// Builds everything but the pupils in memory first, then appends the pupils as the last member,
// piece by piece. The results must hold one test, since only the first title is written.
void writeReportJson(const ClassResults& results, std::ostream& output) {
    const ClassFigures figures = classFigures(results);
    const ItemAnalysis analysis = itemAnalysis(results);
    const std::vector<std::string> titles = testTitles(results);
    const TestFigures& test = analysis.test;
    Object page;
    page.add("test", titles.empty() ? "null" : jsonString(titles.front()))
        .add("sessions", std::to_string(test.sessions))
        .add("interruptedSessions", std::to_string(test.interruptedSessions))
        .add("unreadableRows", std::to_string(test.unreadableRows))
        .add("repeatedRows", std::to_string(results.repeatedRows))
        .add("meanPercentage", number(figures.meanPercentage))
        .add("medianPercentage", number(figures.medianPercentage))
        .add("grades", array(figures.grades,
                             [](const auto& grade) {
                                 return Object()
                                     .add("grade", jsonString(grade.first))
                                     .add("count", std::to_string(grade.second))
                                     .done();
                             }))
        .add("percentageBands",
             array(test.percentageBands, [](std::size_t count) { return std::to_string(count); }))
        .add("reliability",
             Object()
                 .add("method",
                      jsonString(test.method == ReliabilityMethod::KuderRichardson20 ? "KR-20"
                                                                                     : "alpha"))
                 .add("coefficient", number(test.reliability))
                 .add("standardDeviation", number(test.standardDeviation))
                 .add("standardError", number(test.standardError))
                 .done());
    page.add("questions", array(analysis.items, [](const ItemFigures& item) {
                 // Stays null for a question without an option table, so the member is present for
                 // every question.
                 std::string distractors = "null";
                 if (item.distractors) {
                     // Lives outside the callback, which captures it by reference, so the options
                     // are numbered 1, 2, 3 in the order of the table. It starts afresh for each
                     // question.
                     std::size_t option = 0;
                     distractors =
                         Object()
                             .add("key", jsonString(item.distractors->key))
                             .add("answered", std::to_string(item.distractors->answered))
                             .add("options",
                                  array(item.distractors->options,
                                        [&](const OptionFigures& figures) {
                                            return Object()
                                                .add("option", std::to_string(++option))
                                                .add("pressed", std::to_string(figures.pressed))
                                                .add("pressedByUpper",
                                                     std::to_string(figures.pressedByUpper))
                                                .add("pressedByLower",
                                                     std::to_string(figures.pressedByLower))
                                                .add("inKey", truth(figures.inKey))
                                                .add("nobodyChose", truth(figures.nobodyChose))
                                                .add("strongestChoseWrongly",
                                                     truth(figures.strongestChoseWrongly))
                                                .done();
                                        }))
                             .done();
                 }
                 return Object()
                     .add("number", std::to_string(item.number))
                     .add("asked", std::to_string(item.asked))
                     .add("right", std::to_string(item.right))
                     .add("facility", number(item.facility))
                     .add("groupSize", std::to_string(item.groupSize))
                     .add("upperFacility", number(item.upperFacility))
                     .add("lowerFacility", number(item.lowerFacility))
                     .add("discrimination", number(item.discrimination))
                     .add("pointBiserial", number(item.pointBiserial))
                     .add("meanAttempts", number(item.meanAttempts))
                     .add("meanSeconds", number(item.meanSeconds))
                     .add("medianSeconds", number(item.medianSeconds))
                     .add("flags", array(item.flags,
                                         [](ItemFlag flag) {
                                             // The flag's words come in Windows-1251, while
                                             // jsonString passes bytes through as they are.
                                             return jsonString(windows1251ToUtf8(flagText(flag)));
                                         }))
                     .add("distractors", distractors)
                     .done();
             }));
    // The pupils, written as they are made.
    std::string text = page.unclosed();
    // The page already has members, so a comma must precede this one. From here on the text is no
    // longer guarded by Object: the bracket and brace opened so far are closed by hand after the
    // loop.
    text += ",";
    text += jsonString("pupils");
    text += ":[";
    std::vector<std::string_view> fields;
    bool first = true;
    for (const SessionRow* row : pupilOrder(results)) {
        if (!first)
            text += ",";
        // Kept apart from the text being empty: after a piece has been written out the text is
        // empty again, yet the next pupil still needs its comma.
        first = false;
        text += pupilObject(*row, fields);
        // Holds the pending text to about 64 KiB plus one pupil, however many there are.
        writeOnceLarge(text, output);
    }
    text += "]}\n";
    // Writes whatever the loop left below the threshold; for a small class that is the whole page.
    output.write(text.data(), std::streamsize(text.size()));
}

std::string reportJson(const ClassResults& results) {
    std::ostringstream page;
    writeReportJson(results, page);
    return std::move(page).str();
}

// Needs no particular test: each session carries its own title. The entries view the rows of the
// results, which therefore have to stay unchanged until the loop ends.
void writeHistoryJson(const ClassResults& results, std::ostream& output) {
    // The groups, written as they are made.
    std::string text = "{";
    text += jsonString("groups");
    text += ":[";
    bool first = true;
    for (const GroupHistory& group : pupilHistories(results)) {
        if (!first)
            text += ",";
        first = false;
        text +=
            Object()
                .add("group", jsonString(group.group))
                .add("pupils",
                     array(group.pupils,
                           [](const PupilHistory& pupil) {
                               // Without a trend both the number and its words are null, so a
                               // pupil with one session is not reported as level.
                               return Object()
                                   .add("name", jsonString(pupil.name))
                                   .add("trend", number(pupil.trend))
                                   .add("trendText",
                                        pupil.trend
                                            ? jsonString(windows1251ToUtf8(trendText(*pupil.trend)))
                                            : "null")
                                   .add("sessions",
                                        array(pupil.entries,
                                              [](const HistoryEntry& entry) {
                                                  return Object()
                                                      .add("date", jsonString(entry.date))
                                                      .add("time", jsonString(entry.time))
                                                      .add("test", jsonString(entry.title))
                                                      .add("percentage", number(entry.percentage))
                                                      .add("grade", jsonString(entry.grade))
                                                      .done();
                                              }))
                                   .done();
                           }))
                .done();
        // Checked after each whole group, so the pending text can exceed the threshold by the size
        // of one group.
        writeOnceLarge(text, output);
    }
    // Closes the list and the outer object. With no groups at all the output is still complete:
    // {"groups":[]}.
    text += "]}\n";
    output.write(text.data(), std::streamsize(text.size()));
}

// Holds the whole text in memory, unlike the writer it calls.
std::string historyJson(const ClassResults& results) {
    std::ostringstream page;
    writeHistoryJson(results, page);
    return std::move(page).str();
}

} // namespace zolvaro::results
