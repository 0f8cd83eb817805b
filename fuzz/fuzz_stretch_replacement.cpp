// Fuzz target: the fast stretch replacement must give exactly what the
// literal loop gives. The first byte chooses the delimiters (comments, markup
// or brackets with a replacement), the rest is the text.
#include "markup/stretch_replacement.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

std::string bracketsAsMarkers(std::string_view stretch) {
    std::string text;
    for (const char byte : stretch)
        text += byte == '['   ? std::string("(*")
                : byte == ']' ? std::string("*)")
                              : std::string(1, byte);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The literal loop is quadratic; long inputs teach nothing more.
    if (size == 0 || size > 4096)
        return 0;
    using namespace zolvaro;
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    StretchDelimiters delimiters{"<!--", "-->"};
    StretchReplacement replacement = noReplacement;
    switch (data[0] % 3) {
    case 1:
        delimiters = {"<", ">"};
        break;
    case 2:
        delimiters = {"[", "]"};
        replacement = bracketsAsMarkers;
        break;
    default:
        break;
    }
    if (replaceStretches(text, delimiters, replacement) !=
        replaceStretchesLiterally(text, delimiters, replacement))
        std::abort();
    return 0;
}
