// COMPRESSTEXT on arbitrary texts: the result expands back to the text and is
// never longer than the text plus the header and the 253 bytes of allowance.
#include "storage/compressed_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string compressed = COMPRESSTEXT(text);
    if (compressed.size() > 4 + text.size() + 253)
        std::abort();
    ExpandedText expanded = EXPANDTEXT(compressed);
    if (!expanded.succeeded() || expanded.text != text)
        std::abort();
    return 0;
}
