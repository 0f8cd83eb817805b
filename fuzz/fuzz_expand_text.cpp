// EXPANDTEXT on arbitrary bytes. Beyond not crashing: what it reports agrees
// with the piecewise stream decoder, which knows no stated size (a text that
// expanded is exactly what the stream produces; a stream called too short or
// too long produces fewer or more bytes than its header states).
#include "fuzz_support.h"
#include "storage/compressed_text.h"
#include "storage/lzss.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

class CollectingSink final : public zolvaro::ByteSink {
public:
    bool write(const char* bytes, std::size_t size) override {
        collected.append(bytes, size);
        return true;
    }
    std::string collected;
};

using zolvaro::fuzzing::require;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    ExpandedText expanded = EXPANDTEXT(input);
    if (expanded.outcome == Expansion::NoHeader || expanded.outcome == Expansion::Raw) {
        require(expanded.text == input.substr(expanded.outcome == Expansion::Raw ? 4 : 0));
        return 0;
    }
    std::uint64_t stated = 0;
    for (int i = 3; i >= 0; --i)
        stated = (stated << 8) | data[i];
    LzssStreamDecoder decoder;
    CollectingSink sink;
    require(decoder.decode(input.data() + 4, input.size() - 4, sink) && decoder.finish(sink));
    switch (expanded.outcome) {
    case Expansion::Expanded:
        require(expanded.text == sink.collected);
        break;
    case Expansion::StreamTooLong:
        require(sink.collected.size() > stated && expanded.text == input);
        break;
    case Expansion::StreamTooShort:
        require(sink.collected.size() < stated && expanded.text == input);
        break;
    default:
        require(false);
    }
    return 0;
}
