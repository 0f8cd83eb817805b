// CONTRTEST on any bytes: it must end, leave the header content in CTIT, and
// give either one message without a line break or lines ended by CR LF.
#include "markup/tagged_text.h"
#include "markup/test_validation.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string report = CONTRTEST(text);
    if (CTIT != EXTRTAGHTML(headerTag, text, TagMode::Plain))
        std::abort();
    const bool oneMessage = !report.empty() && report.find('\n') == std::string::npos;
    const bool lines = report.empty() || report.ends_with("\r\n");
    if (!oneMessage && !lines)
        std::abort();
    return 0;
}
