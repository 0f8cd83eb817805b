// COMPRESSTEXT on arbitrary texts: the result expands back to the text and is
// never longer than the text plus the header and the 253 bytes of allowance;
// the quick scan that decides the raw form for incompressible texts gives the
// length of the encoder's own stream.
#include "storage/compressed_text.h"
#include "storage/lzss.h"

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
    const bool raw = compressed.compare(0, 4, "\xFF\xFF\xFF\xFF") == 0;
    const std::uint64_t limit = text.size() + 253;
    if (raw ? lzssStreamLength(text, limit) <= limit
            : lzssStreamLength(text, UINT64_MAX) != compressed.size() - 4)
        std::abort();
    return 0;
}
