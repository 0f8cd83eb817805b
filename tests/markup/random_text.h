// Random texts glued from a few pieces, for comparing fast code with its
// literal definition on many inputs that hit the awkward cases often.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace zolvaro {

class RandomText {
public:
    explicit RandomText(unsigned seed) : generator_(seed) {}

    std::string from(const std::vector<std::string>& pieces, std::size_t maximumPieces) {
        std::uniform_int_distribution<std::size_t> count(0, maximumPieces);
        std::uniform_int_distribution<std::size_t> pick(0, pieces.size() - 1);
        std::string text;
        for (std::size_t index = count(generator_); index > 0; --index)
            text += pieces[pick(generator_)];
        return text;
    }

private:
    std::mt19937 generator_;
};

} // namespace zolvaro
