// Gathering each pupil's sessions across tests and their trend.
#include "results/pupil_history.h"

#include "markup/windows1251.h"

#include <map>

namespace zolvaro::results {

// Groups the rows of the results by pupil and fits a straight line to each pupil's percentages,
// then puts the line's slope into words. One pass over the rows fills nested ordered maps, so
// groups and names come out sorted while each pupil's sessions keep the order of the rows. A
// second pass computes the slopes and moves the pupils into the returned vectors.
std::vector<GroupHistory> pupilHistories(const ClassResults& results) {
    // The rows are in order of date and time already (mergeTables).
    std::map<std::string_view, std::map<std::string_view, PupilHistory>> groups;
    std::vector<std::string_view> fields;
    for (const SessionRow& row : results.rows) {
        row.fieldsInto(fields, sessionColumns);
        PupilHistory& pupil = groups[fields[3]][fields[2]];
        pupil.name = fields[2];
        pupil.entries.push_back({fields[0], fields[1], fields[4], row.percentage(), fields[10]});
    }
    std::vector<GroupHistory> histories;
    for (auto& [group, pupils] : groups) {
        GroupHistory history{std::string(group), {}};
        for (auto& [name, pupil] : pupils) {
            const std::size_t count = pupil.entries.size();
            // A single session would make squares 0 and the slope 0 / 0, so its trend stays empty.
            if (count >= 2) {
                // x = 0, 1, ..., count - 1.
                const double meanX = double(count - 1) / 2;
                double meanY = 0;
                for (const HistoryEntry& entry : pupil.entries)
                    meanY += entry.percentage;
                meanY /= double(count);
                // For 50, 60 and 80 percent, meanX is 1, products is 30 and squares is 2: a trend
                // of 15 points per session.
                double products = 0, squares = 0;
                for (std::size_t at = 0; at < count; ++at) {
                    products += (double(at) - meanX) * (pupil.entries[at].percentage - meanY);
                    squares += (double(at) - meanX) * (double(at) - meanX);
                }
                pupil.trend = products / squares;
            }
            history.pupils.push_back(std::move(pupil));
        }
        histories.push_back(std::move(history));
    }
    return histories;
}

// Both bounds count as a change: 2.0 is a rise, -2.0 a fall, 1.9 level.
std::string trendText(double trend) {
    if (trend >= trendThreshold)
        return "растёт"_cp1251;
    if (trend <= -trendThreshold)
        return "падает"_cp1251;
    return "ровно"_cp1251;
}

} // namespace zolvaro::results
