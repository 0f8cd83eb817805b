// The stream decoder behind EXPANDFILE on arbitrary streams cut into pieces
// of arbitrary sizes: it produces the same bytes however the stream is cut,
// and the same as the whole-stream decoder. The first input byte chooses the
// piece size.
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
        if (size > zolvaro::lzssBufferSize)
            std::abort();
        collected.append(bytes, size);
        return true;
    }
    std::string collected;
};

std::string decodeInPieces(std::string_view stream, std::size_t pieceSize) {
    zolvaro::LzssStreamDecoder decoder;
    CollectingSink sink;
    for (std::size_t at = 0; at < stream.size(); at += pieceSize)
        decoder.decode(stream.data() + at, std::min(pieceSize, stream.size() - at), sink);
    decoder.finish(sink);
    return sink.collected;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::size_t pieceSize = data[0] % 32 + 1;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::string whole = decodeInPieces(stream, stream.size() + 1);
    if (decodeInPieces(stream, pieceSize) != whole)
        std::abort();
    zolvaro::DecodedText exact = zolvaro::decodeLzssExactly(stream, whole.size());
    if (exact.end != zolvaro::StreamEnd::Exact || exact.bytes != whole)
        std::abort();
    return 0;
}
