// The statistics of the item analysis, from the question groups of the rows.
#include "results/item_analysis.h"

#include "markup/windows1251.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cmath>
#include <map>
#include <numeric>

namespace zolvaro::results {

namespace {

// What one pupil's row says about one question.
struct Response {
    bool right = false;
    int attempts = 0;
    int seconds = 0;
    std::string answer;
};

// One session: its question responses by number and its total score.
struct Pupil {
    std::map<int, Response> responses;
    std::size_t right = 0;
    // right / asked, nothing when the row holds no question.
    std::optional<double> score;
};

int numberIn(const std::string& text) {
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::vector<Pupil> pupilsOf(const ClassResults& results) {
    const std::string right = windows1251ToUtf8("верно"_cp1251);
    std::vector<Pupil> pupils;
    pupils.reserve(results.rows.size());
    for (const SessionRow& row : results.rows) {
        Pupil pupil;
        for (std::size_t question = 0; question < row.questionCount(); ++question) {
            const std::size_t at = sessionColumns + question * questionColumns;
            Response response{row.fields[at + 1] == right, numberIn(row.fields[at + 2]),
                              numberIn(row.fields[at + 3]), row.fields[at + 4]};
            pupil.right += response.right ? 1 : 0;
            pupil.responses[numberIn(row.fields[at])] = std::move(response);
        }
        if (!pupil.responses.empty())
            pupil.score = double(pupil.right) / double(pupil.responses.size());
        pupils.push_back(std::move(pupil));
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

bool isButtonPattern(const std::string& answer) {
    return answer.find_first_not_of("01") == std::string::npos;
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
    std::map<std::string, std::size_t> rightAnswers;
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
            table.key = answer;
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

ItemFigures itemOf(int number, const std::vector<Pupil>& pupils) {
    ItemFigures item;
    item.number = number;
    // The pupils asked, strongest first (ties in the order of the rows).
    std::vector<const Pupil*> asked;
    for (const Pupil& pupil : pupils)
        if (pupil.responses.contains(number))
            asked.push_back(&pupil);
    assert(!asked.empty());
    std::stable_sort(asked.begin(), asked.end(), [](const Pupil* first, const Pupil* second) {
        return *first->score > *second->score;
    });
    std::vector<const Response*> responses;
    std::vector<double> attempts, seconds;
    std::vector<std::pair<double, double>> withRest;
    for (const Pupil* pupil : asked) {
        const Response& response = pupil->responses.at(number);
        responses.push_back(&response);
        item.right += response.right ? 1 : 0;
        attempts.push_back(response.attempts);
        seconds.push_back(response.seconds);
        const std::size_t others = pupil->responses.size() - 1;
        if (others > 0)
            withRest.emplace_back(response.right ? 1.0 : 0.0,
                                  double(pupil->right - (response.right ? 1 : 0)) / double(others));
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
void reliabilityOf(const std::vector<int>& numbers, const std::vector<Pupil>& pupils,
                   TestFigures& test) {
    const std::size_t questionCount = numbers.size();
    bool partlyAsked = false;
    for (const Pupil& pupil : pupils)
        partlyAsked = partlyAsked || pupil.responses.size() != questionCount;
    test.method =
        partlyAsked ? ReliabilityMethod::CronbachAlpha : ReliabilityMethod::KuderRichardson20;
    if (questionCount < 2 || pupils.size() < 2)
        return;
    double itemVariances = 0, totalVariance = 0;
    for (std::size_t first = 0; first < questionCount; ++first)
        for (std::size_t second = first; second < questionCount; ++second) {
            std::size_t together = 0;
            double sumFirst = 0, sumSecond = 0, sumProduct = 0;
            for (const Pupil& pupil : pupils) {
                const auto one = pupil.responses.find(numbers[first]);
                const auto other = pupil.responses.find(numbers[second]);
                if (one == pupil.responses.end() || other == pupil.responses.end())
                    continue;
                const double firstRight = one->second.right ? 1 : 0;
                const double secondRight = other->second.right ? 1 : 0;
                ++together;
                sumFirst += firstRight;
                sumSecond += secondRight;
                sumProduct += firstRight * secondRight;
            }
            if (together < 2)
                return;
            const double pupilsTogether = double(together);
            const double covariance = sumProduct / pupilsTogether -
                                      (sumFirst / pupilsTogether) * (sumSecond / pupilsTogether);
            if (first == second) {
                itemVariances += covariance;
                totalVariance += covariance;
            } else {
                totalVariance += 2 * covariance;
            }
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
        const std::string& interruptions = row.interruptions();
        if (!interruptions.empty() && interruptions != "0")
            ++test.interruptedSessions;
        const double percentage = std::clamp(row.percentage(), 0.0, 100.0);
        ++test.percentageBands[std::min<std::size_t>(9, std::size_t(percentage / 10))];
    }
    const std::vector<Pupil> pupils = pupilsOf(results);
    std::vector<int> numbers;
    for (const Pupil& pupil : pupils)
        for (const auto& [number, response] : pupil.responses)
            numbers.push_back(number);
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    test.questions = numbers.size();
    // Only the pupils asked at least one question have a total score.
    std::vector<Pupil> scored;
    for (const Pupil& pupil : pupils)
        if (pupil.score)
            scored.push_back(pupil);
    for (const int number : numbers)
        analysis.items.push_back(itemOf(number, scored));
    reliabilityOf(numbers, scored, test);
    return analysis;
}

} // namespace zolvaro::results
