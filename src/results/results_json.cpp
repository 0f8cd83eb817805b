// Writing the figures as JSON.
#include "results/results_json.h"

#include "markup/windows1251.h"
#include "results/item_analysis.h"
#include "results/pupil_history.h"

#include <cmath>
#include <cstdio>
#include <optional>

namespace zolvaro::results {

namespace {

std::string number(double value) {
    if (!std::isfinite(value))
        return "null";
    char text[40];
    std::snprintf(text, sizeof text, "%.12g", value);
    return text;
}

std::string number(const std::optional<double>& value) {
    return value ? number(*value) : "null";
}

std::string truth(bool value) {
    return value ? "true" : "false";
}

// A field of a row that holds a whole number, as a number; any other text
// as null.
std::string wholeNumber(const std::string& field) {
    if (field.empty() || field.size() > 15 ||
        field.find_first_not_of("0123456789") != std::string::npos)
        return "null";
    return field;
}

// "name": value pairs joined into an object.
class Object {
public:
    Object& add(std::string_view name, const std::string& value) {
        text += text.empty() ? '{' : ',';
        text += jsonString(name);
        text += ':';
        text += value;
        return *this;
    }
    std::string done() const { return text.empty() ? "{}" : text + "}"; }

private:
    std::string text;
};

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

} // namespace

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

std::string reportJson(const ClassResults& results) {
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
                 std::string distractors = "null";
                 if (item.distractors) {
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
                                             return jsonString(windows1251ToUtf8(flagText(flag)));
                                         }))
                     .add("distractors", distractors)
                     .done();
             }));
    page.add("pupils", array(pupilOrder(results), [](const SessionRow* row) {
                 return Object()
                     .add("name", jsonString(row->name()))
                     .add("group", jsonString(row->group()))
                     .add("date", jsonString(row->date()))
                     .add("time", jsonString(row->time()))
                     .add("right", wholeNumber(row->fields[6]))
                     .add("asked", wholeNumber(row->fields[5]))
                     .add("percentage", number(row->percentage()))
                     .add("grade", jsonString(row->grade()))
                     .add("seconds", wholeNumber(row->fields[11]))
                     .add("interruptions", wholeNumber(row->interruptions()))
                     .add("downtime", wholeNumber(row->downtime()))
                     .done();
             }));
    return page.done() + "\n";
}

std::string historyJson(const ClassResults& results) {
    const std::vector<GroupHistory> groups = pupilHistories(results);
    return Object()
               .add("groups",
                    array(groups,
                          [](const GroupHistory& group) {
                              return Object()
                                  .add("group", jsonString(group.group))
                                  .add("pupils",
                                       array(
                                           group.pupils,
                                           [](const PupilHistory& pupil) {
                                               return Object()
                                                   .add("name", jsonString(pupil.name))
                                                   .add("trend", number(pupil.trend))
                                                   .add("trendText",
                                                        pupil.trend ? jsonString(windows1251ToUtf8(
                                                                          trendText(*pupil.trend)))
                                                                    : "null")
                                                   .add("sessions",
                                                        array(pupil.entries,
                                                              [](const HistoryEntry& entry) {
                                                                  return Object()
                                                                      .add("date",
                                                                           jsonString(entry.date))
                                                                      .add("time",
                                                                           jsonString(entry.time))
                                                                      .add("test",
                                                                           jsonString(entry.title))
                                                                      .add("percentage",
                                                                           number(entry.percentage))
                                                                      .add("grade",
                                                                           jsonString(entry.grade))
                                                                      .done();
                                                              }))
                                                   .done();
                                           }))
                                  .done();
                          }))
               .done() +
           "\n";
}

} // namespace zolvaro::results
