// Fuzz target: the whole clean-up of a converted document, for both suites,
// on any bytes: it must end, stay within the sanitizers and leave no "QUE"
// unnumbered.
#include "creator/core/bracket_tags.h"
#include "creator/core/office_clean_up.h"
#include "creator/core/openoffice_form.h"
#include "creator/core/question_numbering.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void numberAndCheck(std::string text) {
    zolvaro::QUETAGCREATE(text);
    if (text.find("QUE") != std::string::npos)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::string word = normalisedBracketTags(cleanedWordHtml(bodyOfWordHtml(input)));
    numberAndCheck(word);
    const std::string openOffice =
        normalisedBracketTags(cleanedOpenOfficeHtml(bodyOfOpenOfficeHtml(openOfficeFormOf(input))));
    numberAndCheck(openOffice);
    // The bracket normalisation straight on the input, where brackets and
    // markers are not yet diluted by a clean-up list.
    numberAndCheck(normalisedBracketTags(input));
    return 0;
}
