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
#include <span>
#include <string_view>

namespace zolvaro::results {

namespace {

// A pupil's response to one question: the pupil's row, and whether it is
// right.
struct ResponsePlace {
    std::uint32_t pupil = 0;
    bool right = false;
};

// The sessions as the analysis sees them. A row that names a question twice
// counts its last group for that question; its total counts every right
// group.
struct Pupils {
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

// The question groups of a row's `fields` by number, each number once with
// its last group: the number and the group's first field, in `numbered`.
void questionsOf(std::span<const std::string_view> fields,
                 std::vector<std::pair<int, std::size_t>>& numbered) {
    numbered.clear();
    for (std::size_t group = sessionColumns; group + questionColumns <= fields.size();
         group += questionColumns)
        numbered.emplace_back(numberIn(fields[group]), group);
    std::stable_sort(numbered.begin(), numbered.end(), [](const auto& first, const auto& second) {
        return first.first < second.first;
    });
    std::size_t kept = 0;
    for (std::size_t next = 0; next < numbered.size(); ++next)
        if (next + 1 == numbered.size() || numbered[next + 1].first != numbered[next].first)
            numbered[kept++] = numbered[next];
    numbered.resize(kept);
}

const std::string& rightVerdictInUtf8() {
    static const std::string text = windows1251ToUtf8("верно"_cp1251);
    return text;
}

Pupils pupilsOf(const ClassResults& results) {
    const std::string& right = rightVerdictInUtf8();
    Pupils pupils;
    pupils.right.assign(results.rows.size(), 0);
    pupils.asked.assign(results.rows.size(), 0);
    pupils.scores.assign(results.rows.size(), std::nullopt);
    std::vector<std::string_view> fields;
    std::vector<std::pair<int, std::size_t>> numbered;
    for (std::size_t at = 0; at < results.rows.size(); ++at) {
        results.rows[at].fieldsInto(fields);
        for (std::size_t group = sessionColumns; group + questionColumns <= fields.size();
             group += questionColumns)
            pupils.right[at] += fields[group + 1] == right ? 1 : 0;
        questionsOf(fields, numbered);
        for (const auto& [number, group] : numbered)
            pupils.responses[number].push_back({std::uint32_t(at), fields[group + 1] == right});
        pupils.asked[at] = numbered.size();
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
    // The middle one in its place, the smaller ones before it.
    const std::size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + std::ptrdiff_t(middle), values.end());
    if (values.size() % 2 == 1)
        return values[middle];
    const double below = *std::max_element(values.begin(), values.begin() + std::ptrdiff_t(middle));
    return (below + values[middle]) / 2;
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

// Whether a pupil is in the upper or the lower group of a question.
enum Extreme : unsigned char { inUpper = 1, inLower = 2 };

// The options of a question, counted answer by answer: a distractor table
// when its answers are all patterns of the same number of buttons.
class OptionCounts {
public:
    void add(std::string_view answer, bool right, unsigned char extremes) {
        if (answer.empty() || noChoice_)
            return;
        if (!isButtonPattern(answer) || (buttons_ != 0 && answer.size() != buttons_)) {
            noChoice_ = true;
            return;
        }
        if (buttons_ == 0) {
            buttons_ = answer.size();
            options_.resize(buttons_);
        }
        ++answered_;
        if (right) {
            auto found = rightAnswers_.find(answer);
            if (found == rightAnswers_.end())
                found = rightAnswers_.emplace(std::string(answer), 0).first;
            ++found->second;
        }
        for (std::size_t option = 0; option < buttons_; ++option) {
            if (answer[option] != '1')
                continue;
            OptionFigures& figures = options_[option];
            ++figures.pressed;
            figures.pressedByUpper += (extremes & inUpper) != 0 ? 1 : 0;
            figures.pressedByLower += (extremes & inLower) != 0 ? 1 : 0;
        }
    }

    // The table, or nothing for no choice question (two buttons at least).
    std::optional<DistractorTable> table() const {
        if (noChoice_ || buttons_ < 2)
            return std::nullopt;
        DistractorTable table;
        table.answered = answered_;
        table.options = options_;
        // The key: the answer most often counted right, the first of equals.
        std::size_t mostOften = 0;
        for (const auto& [answer, times] : rightAnswers_)
            if (times > mostOften) {
                mostOften = times;
                table.key = answer;
            }
        for (std::size_t option = 0; option < buttons_; ++option) {
            OptionFigures& figures = table.options[option];
            figures.inKey = !table.key.empty() && table.key[option] == '1';
            figures.nobodyChose = figures.pressed == 0;
            figures.strongestChoseWrongly = !table.key.empty() && !figures.inKey &&
                                            figures.pressedByUpper > figures.pressedByLower;
        }
        return table;
    }

private:
    bool noChoice_ = false;
    std::size_t buttons_ = 0;
    std::size_t answered_ = 0;
    std::vector<OptionFigures> options_;
    std::map<std::string, std::size_t, std::less<>> rightAnswers_;
};

// One question while it is analysed: its responses in the order of the rows
// and what the rows say of each, and their order from the strongest pupil.
struct QuestionWork {
    int number = 0;
    const std::vector<ResponsePlace>* responses = nullptr;
    // Indices into responses, strongest first (ties in the order of the rows).
    std::vector<std::uint32_t> order;
    std::size_t groupSize = 0;
    // Per response: its extremes, attempts and seconds.
    std::vector<unsigned char> extremes;
    std::vector<int> attempts, seconds;
    OptionCounts options;
    // The next response the rows give.
    std::size_t next = 0;
};

// Each question's order of strength (QuestionWork::order): the pupils with
// a score strongest first, ties in the order of the rows, and each pupil's
// responses put in that order into their questions.
void orderByStrength(std::vector<QuestionWork>& questions, const Pupils& pupils) {
    const std::size_t pupilCount = pupils.asked.size();
    struct Strength {
        double score;
        std::uint32_t pupil;
    };
    std::vector<Strength> strongest;
    strongest.reserve(pupils.scored);
    for (std::size_t pupil = 0; pupil < pupilCount; ++pupil)
        if (pupils.scores[pupil])
            strongest.push_back({*pupils.scores[pupil], std::uint32_t(pupil)});
    std::sort(strongest.begin(), strongest.end(),
              [](const Strength& first, const Strength& second) {
                  return first.score != second.score ? first.score > second.score
                                                     : first.pupil < second.pupil;
              });
    // Per pupil, from firstOf[pupil] on: its responses as (question, index
    // in the question's responses).
    std::vector<std::size_t> firstOf(pupilCount + 1, 0);
    for (std::size_t pupil = 0; pupil < pupilCount; ++pupil)
        firstOf[pupil + 1] = firstOf[pupil] + pupils.asked[pupil];
    std::vector<std::pair<std::uint32_t, std::uint32_t>> byPupil(firstOf.back());
    std::vector<std::size_t> filled(firstOf.begin(), firstOf.end() - 1);
    for (std::size_t question = 0; question < questions.size(); ++question) {
        const std::vector<ResponsePlace>& responses = *questions[question].responses;
        questions[question].order.reserve(responses.size());
        for (std::size_t at = 0; at < responses.size(); ++at)
            byPupil[filled[responses[at].pupil]++] = {std::uint32_t(question), std::uint32_t(at)};
    }
    for (const auto& [score, pupil] : strongest)
        for (std::size_t at = firstOf[pupil]; at < firstOf[pupil + 1]; ++at)
            questions[byPupil[at].first].order.push_back(byPupil[at].second);
}

// The question's upper and lower groups, once its order is known, and room
// for what the rows say of its responses.
void prepare(QuestionWork& question) {
    const std::size_t asked = question.responses->size();
    assert(asked > 0 && question.order.size() == asked);
    question.extremes.assign(asked, 0);
    question.attempts.assign(asked, 0);
    question.seconds.assign(asked, 0);
    if (asked < 2)
        return;
    question.groupSize =
        std::max<std::size_t>(1, std::size_t(std::lround(extremeGroupShare * double(asked))));
    for (std::size_t at = 0; at < question.groupSize; ++at) {
        question.extremes[question.order[at]] |= inUpper;
        question.extremes[question.order[asked - 1 - at]] |= inLower;
    }
}

// The figures of a question whose responses the rows have given.
ItemFigures itemOf(const QuestionWork& question, const Pupils& pupils) {
    const std::vector<ResponsePlace>& responses = *question.responses;
    ItemFigures item;
    item.number = question.number;
    std::vector<double> attempts, seconds;
    std::vector<std::pair<double, double>> withRest;
    for (const std::uint32_t at : question.order) {
        const ResponsePlace& response = responses[at];
        const std::size_t pupil = response.pupil;
        item.right += response.right ? 1 : 0;
        attempts.push_back(question.attempts[at]);
        seconds.push_back(question.seconds[at]);
        const std::size_t others = pupils.asked[pupil] - 1;
        if (others > 0)
            withRest.emplace_back(response.right ? 1.0 : 0.0,
                                  double(pupils.right[pupil] - (response.right ? 1 : 0)) /
                                      double(others));
    }
    item.asked = responses.size();
    item.facility = double(item.right) / double(item.asked);
    item.meanAttempts = meanOf(attempts);
    item.meanSeconds = meanOf(seconds);
    item.medianSeconds = medianOf(seconds);
    item.pointBiserial = correlation(withRest);
    if (item.asked >= 2) {
        item.groupSize = question.groupSize;
        // The share right among the responses from order[from] to order[to].
        const auto share = [&](std::size_t from, std::size_t to) {
            std::size_t right = 0;
            for (std::size_t at = from; at < to; ++at)
                right += responses[question.order[at]].right ? 1 : 0;
            return double(right) / double(to - from);
        };
        item.upperFacility = share(0, item.groupSize);
        item.lowerFacility = share(item.asked - item.groupSize, item.asked);
        item.discrimination = *item.upperFacility - *item.lowerFacility;
    }
    item.distractors = question.options.table();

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
            first[response.pupil] = response.right ? right : wrong;
        for (std::size_t other = one; other < questionCount; ++other) {
            // Counts of pupils, exact whatever their order.
            std::size_t together = 0, sumFirst = 0, sumSecond = 0, sumProduct = 0;
            for (const ResponsePlace& response : *lists[other]) {
                const unsigned char mark = first[response.pupil];
                if (mark == notAsked)
                    continue;
                ++together;
                sumFirst += mark == right ? 1 : 0;
                sumSecond += response.right ? 1 : 0;
                sumProduct += mark == right && response.right ? 1 : 0;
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
    const Pupils pupils = pupilsOf(results);
    test.questions = pupils.responses.size();
    std::vector<QuestionWork> questions;
    questions.reserve(pupils.responses.size());
    std::map<int, std::size_t> questionOf;
    for (const auto& [number, responses] : pupils.responses) {
        questionOf.emplace(number, questions.size());
        QuestionWork& question = questions.emplace_back();
        question.number = number;
        question.responses = &responses;
    }
    orderByStrength(questions, pupils);
    for (QuestionWork& question : questions)
        prepare(question);
    // What the rows say of each session and each response, read row after
    // row as the rows lie in memory.
    const std::string& right = rightVerdictInUtf8();
    std::vector<std::string_view> fields;
    std::vector<std::pair<int, std::size_t>> numbered;
    for (std::size_t at = 0; at < results.rows.size(); ++at) {
        results.rows[at].fieldsInto(fields);
        const std::string_view interruptions = fields[13];
        if (!interruptions.empty() && interruptions != "0")
            ++test.interruptedSessions;
        const double percentage = std::clamp(percentageIn(fields[percentageColumn]), 0.0, 100.0);
        ++test.percentageBands[std::min<std::size_t>(9, std::size_t(percentage / 10))];
        questionsOf(fields, numbered);
        for (const auto& [number, group] : numbered) {
            QuestionWork& question = questions[questionOf.at(number)];
            const std::size_t response = question.next++;
            assert((*question.responses)[response].pupil == at);
            question.attempts[response] = numberIn(fields[group + 2]);
            question.seconds[response] = numberIn(fields[group + 3]);
            question.options.add(fields[group + 4], fields[group + 1] == right,
                                 question.extremes[response]);
        }
    }
    for (const QuestionWork& question : questions)
        analysis.items.push_back(itemOf(question, pupils));
    reliabilityOf(pupils, test);
    return analysis;
}

} // namespace zolvaro::results
