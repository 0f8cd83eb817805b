// The statistics of the item analysis, from the question groups of the rows.
#include "results/item_analysis.h"

#include "markup/windows1251.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <numeric>
#include <string_view>

namespace zolvaro::results {

namespace {

// What one pupil's row says about one question.
struct Response {
    bool right = false;
    int attempts = 0;
    int seconds = 0;
    std::string_view answer;
};

// Where a pupil's response to one question stands: the pupil's row, the
// place of the question's group in it, and whether it is right.
struct ResponsePlace {
    std::uint32_t pupil = 0;
    std::uint32_t place : 31 = 0;
    std::uint32_t right : 1 = 0;
};

// The sessions as the analysis sees them. A row that names a question twice
// counts its last group for that question; its total counts every right
// group.
struct Pupils {
    const std::vector<SessionRow>* rows = nullptr;
    // Per row: the right groups, and the questions asked (each once).
    std::vector<std::size_t> right;
    std::vector<std::size_t> asked;
    // Per row with at least one question: right / asked.
    std::vector<std::optional<double>> scores;
    // Per question, in the order of the numbers: the responses, in the order
    // of the rows.
    std::map<int, std::vector<ResponsePlace>> responses;
    std::size_t scored = 0;
};

int numberIn(std::string_view text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

Pupils pupilsOf(const ClassResults& results) {
    const std::string right = windows1251ToUtf8("верно"_cp1251);
    Pupils pupils;
    pupils.rows = &results.rows;
    pupils.right.assign(results.rows.size(), 0);
    pupils.asked.assign(results.rows.size(), 0);
    pupils.scores.assign(results.rows.size(), std::nullopt);
    std::vector<std::string_view> fields;
    std::vector<std::uint32_t> places;
    // The row's groups by number, the last of a number kept.
    std::vector<std::pair<int, std::size_t>> numbered;
    for (std::size_t at = 0; at < results.rows.size(); ++at) {
        const SessionRow& row = results.rows[at];
        row.fieldsInto(fields, &places);
        numbered.clear();
        for (std::size_t question = 0; question < row.questionCount(); ++question) {
            const std::size_t group = sessionColumns + question * questionColumns;
            numbered.emplace_back(numberIn(fields[group]), group);
            pupils.right[at] += fields[group + 1] == right ? 1 : 0;
        }
        std::stable_sort(
            numbered.begin(), numbered.end(),
            [](const auto& first, const auto& second) { return first.first < second.first; });
        for (std::size_t next = 0; next < numbered.size(); ++next) {
            if (next + 1 < numbered.size() && numbered[next + 1].first == numbered[next].first)
                continue;
            const std::size_t group = numbered[next].second;
            ResponsePlace response;
            response.pupil = std::uint32_t(at);
            response.place = places[group];
            response.right = fields[group + 1] == right ? 1 : 0;
            pupils.responses[numbered[next].first].push_back(response);
            ++pupils.asked[at];
        }
        if (pupils.asked[at] > 0) {
            pupils.scores[at] = double(pupils.right[at]) / double(pupils.asked[at]);
            ++pupils.scored;
        }
    }
    return pupils;
}

double meanOf(const std::vector<double>& values) {
    assert(!values.empty());
    return std::accumulate(values.begin(), values.end(), 0.0) / double(values.size());
}

double medianOf(std::vector<double> values) {
    assert(!values.empty());
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Pearson's correlation of the pairs, nothing with fewer than two or no
// spread in either.
std::optional<double> correlation(const std::vector<std::pair<double, double>>& pairs) {
    if (pairs.size() < 2)
        return std::nullopt;
    double meanFirst = 0, meanSecond = 0;
    for (const auto& [first, second] : pairs) {
        meanFirst += first;
        meanSecond += second;
    }
    meanFirst /= double(pairs.size());
    meanSecond /= double(pairs.size());
    double covariance = 0, varianceFirst = 0, varianceSecond = 0;
    for (const auto& [first, second] : pairs) {
        covariance += (first - meanFirst) * (second - meanSecond);
        varianceFirst += (first - meanFirst) * (first - meanFirst);
        varianceSecond += (second - meanSecond) * (second - meanSecond);
    }
    constexpr double none = 1e-12;
    if (varianceFirst < none || varianceSecond < none)
        return std::nullopt;
    return covariance / std::sqrt(varianceFirst * varianceSecond);
}

bool isButtonPattern(std::string_view answer) {
    return answer.find_first_not_of("01") == std::string_view::npos;
}

// The distractor table of a question whose answers are all patterns of the
// same number of buttons, or nothing.
std::optional<DistractorTable> distractorsOf(const std::vector<const Response*>& responses,
                                             const std::vector<const Response*>& upper,
                                             const std::vector<const Response*>& lower) {
    std::size_t buttons = 0;
    for (const Response* response : responses) {
        if (response->answer.empty())
            continue;
        if (!isButtonPattern(response->answer) ||
            (buttons != 0 && response->answer.size() != buttons))
            return std::nullopt;
        buttons = response->answer.size();
    }
    if (buttons < 2)
        return std::nullopt;
    DistractorTable table;
    table.options.resize(buttons);
    std::map<std::string_view, std::size_t> rightAnswers;
    for (const Response* response : responses) {
        if (response->answer.empty())
            continue;
        ++table.answered;
        if (response->right)
            ++rightAnswers[response->answer];
        for (std::size_t option = 0; option < buttons; ++option)
            table.options[option].pressed += response->answer[option] == '1' ? 1 : 0;
    }
    const auto count = [&](const std::vector<const Response*>& group, std::size_t option) {
        return std::size_t(std::count_if(group.begin(), group.end(), [&](const Response* response) {
            return response->answer.size() == buttons && response->answer[option] == '1';
        }));
    };
    std::size_t mostOften = 0;
    for (const auto& [answer, times] : rightAnswers)
        if (times > mostOften) {
            mostOften = times;
            table.key = std::string(answer);
        }
    for (std::size_t option = 0; option < buttons; ++option) {
        OptionFigures& figures = table.options[option];
        figures.pressedByUpper = count(upper, option);
        figures.pressedByLower = count(lower, option);
        figures.inKey = !table.key.empty() && table.key[option] == '1';
        figures.nobodyChose = figures.pressed == 0;
        figures.strongestChoseWrongly =
            !table.key.empty() && !figures.inKey && figures.pressedByUpper > figures.pressedByLower;
    }
    return table;
}

ItemFigures itemOf(int number, const std::vector<ResponsePlace>& places, const Pupils& pupils) {
    ItemFigures item;
    item.number = number;
    // The pupils asked, strongest first (ties in the order of the rows).
    std::vector<ResponsePlace> asked(places);
    assert(!asked.empty());
    std::stable_sort(asked.begin(), asked.end(),
                     [&](const ResponsePlace& first, const ResponsePlace& second) {
                         return *pupils.scores[first.pupil] > *pupils.scores[second.pupil];
                     });
    std::vector<Response> given;
    given.reserve(asked.size());
    std::vector<std::string_view> group;
    for (const ResponsePlace& place : asked) {
        (*pupils.rows)[place.pupil].fieldsFrom(place.place, questionColumns, group);
        given.push_back({place.right == 1, numberIn(group[2]), numberIn(group[3]), group[4]});
    }
    std::vector<const Response*> responses;
    std::vector<double> attempts, seconds;
    std::vector<std::pair<double, double>> withRest;
    for (std::size_t at = 0; at < asked.size(); ++at) {
        const Response& response = given[at];
        const std::size_t pupil = asked[at].pupil;
        responses.push_back(&response);
        item.right += response.right ? 1 : 0;
        attempts.push_back(response.attempts);
        seconds.push_back(response.seconds);
        const std::size_t others = pupils.asked[pupil] - 1;
        if (others > 0)
            withRest.emplace_back(response.right ? 1.0 : 0.0,
                                  double(pupils.right[pupil] - (response.right ? 1 : 0)) /
                                      double(others));
    }
    item.asked = asked.size();
    item.facility = double(item.right) / double(item.asked);
    item.meanAttempts = meanOf(attempts);
    item.meanSeconds = meanOf(seconds);
    item.medianSeconds = medianOf(seconds);
    item.pointBiserial = correlation(withRest);

    std::vector<const Response*> upper, lower;
    if (item.asked >= 2) {
        item.groupSize = std::max<std::size_t>(
            1, std::size_t(std::lround(extremeGroupShare * double(item.asked))));
        upper.assign(responses.begin(), responses.begin() + std::ptrdiff_t(item.groupSize));
        lower.assign(responses.end() - std::ptrdiff_t(item.groupSize), responses.end());
        const auto share = [&](const std::vector<const Response*>& group) {
            return double(std::count_if(group.begin(), group.end(),
                                        [](const Response* response) { return response->right; })) /
                   double(group.size());
        };
        item.upperFacility = share(upper);
        item.lowerFacility = share(lower);
        item.discrimination = *item.upperFacility - *item.lowerFacility;
    }
    item.distractors = distractorsOf(responses, upper, lower);

    // A small tolerance, so that a share of exactly 0.9 or 0.2 written in
    // binary counts as the threshold it is.
    constexpr double tolerance = 1e-9;
    if (item.asked < fewestAskedForFlags)
        return item;
    if (item.facility >= tooEasyFacility - tolerance)
        item.flags.push_back(ItemFlag::TooEasy);
    if (item.facility <= tooHardFacility + tolerance)
        item.flags.push_back(ItemFlag::TooHard);
    if (item.discrimination && *item.discrimination < -tolerance)
        item.flags.push_back(ItemFlag::ProbablyWrongKey);
    else if (item.discrimination && *item.discrimination < weakDiscrimination - tolerance)
        item.flags.push_back(ItemFlag::DoesNotDiscriminate);
    return item;
}

// The reliability and the deviation of the total (in questions), from the
// covariances of the questions over the pupils asked both.
void reliabilityOf(const Pupils& pupils, TestFigures& test) {
    const std::size_t questionCount = pupils.responses.size();
    bool partlyAsked = false;
    for (std::size_t at = 0; at < pupils.asked.size(); ++at)
        partlyAsked = partlyAsked || (pupils.scores[at] && pupils.asked[at] != questionCount);
    test.method =
        partlyAsked ? ReliabilityMethod::CronbachAlpha : ReliabilityMethod::KuderRichardson20;
    if (questionCount < 2 || pupils.scored < 2)
        return;
    std::vector<const std::vector<ResponsePlace>*> lists;
    for (const auto& [number, responses] : pupils.responses)
        lists.push_back(&responses);
    // Per pupil, while the first question of the pairs is counted: 0 not
    // asked it, 1 wrong, 2 right.
    enum : unsigned char { notAsked, wrong, right };
    std::vector<unsigned char> first(pupils.asked.size(), notAsked);
    double itemVariances = 0, totalVariance = 0;
    for (std::size_t one = 0; one < questionCount; ++one) {
        for (const ResponsePlace& response : *lists[one])
            first[response.pupil] = response.right == 1 ? right : wrong;
        for (std::size_t other = one; other < questionCount; ++other) {
            // Counts of pupils, exact whatever their order.
            std::size_t together = 0, sumFirst = 0, sumSecond = 0, sumProduct = 0;
            for (const ResponsePlace& response : *lists[other]) {
                const unsigned char mark = first[response.pupil];
                if (mark == notAsked)
                    continue;
                ++together;
                sumFirst += mark == right ? 1 : 0;
                sumSecond += response.right;
                sumProduct += mark == right && response.right == 1 ? 1 : 0;
            }
            if (together < 2)
                return;
            const double pupilsTogether = double(together);
            const double covariance =
                double(sumProduct) / pupilsTogether -
                (double(sumFirst) / pupilsTogether) * (double(sumSecond) / pupilsTogether);
            if (one == other) {
                itemVariances += covariance;
                totalVariance += covariance;
            } else {
                totalVariance += 2 * covariance;
            }
        }
        for (const ResponsePlace& response : *lists[one])
            first[response.pupil] = notAsked;
    }
    if (totalVariance < 1e-12)
        return;
    const double questions = double(questionCount);
    const double reliability = questions / (questions - 1) * (1 - itemVariances / totalVariance);
    test.reliability = reliability;
    test.standardDeviation = std::sqrt(totalVariance) / questions * 100;
    test.standardError = *test.standardDeviation * std::sqrt(std::max(0.0, 1 - reliability));
}

} // namespace

std::string flagText(ItemFlag flag) {
    switch (flag) {
    case ItemFlag::TooEasy:
        return "слишком лёгкий"_cp1251;
    case ItemFlag::TooHard:
        return "слишком трудный"_cp1251;
    case ItemFlag::DoesNotDiscriminate:
        return "не различает"_cp1251;
    case ItemFlag::ProbablyWrongKey:
        return "вероятно, неверный ключ"_cp1251;
    }
    return {};
}

ItemAnalysis itemAnalysis(const ClassResults& results) {
    ItemAnalysis analysis;
    TestFigures& test = analysis.test;
    test.sessions = results.rows.size();
    test.unreadableRows = results.unreadableRows;
    test.percentageBands.assign(10, 0);
    for (const SessionRow& row : results.rows) {
        const std::string_view interruptions = row.interruptions();
        if (!interruptions.empty() && interruptions != "0")
            ++test.interruptedSessions;
        const double percentage = std::clamp(row.percentage(), 0.0, 100.0);
        ++test.percentageBands[std::min<std::size_t>(9, std::size_t(percentage / 10))];
    }
    const Pupils pupils = pupilsOf(results);
    test.questions = pupils.responses.size();
    for (const auto& [number, responses] : pupils.responses)
        analysis.items.push_back(itemOf(number, responses, pupils));
    reliabilityOf(pupils, test);
    return analysis;
}

} // namespace zolvaro::results
