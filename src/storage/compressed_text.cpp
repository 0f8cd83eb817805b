// Compressed texts in memory (layout in compressed_text.h).
#include "storage/compressed_text.h"

#include "storage/lzss.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace zolvaro {
namespace {

constexpr std::uint32_t rawMarker = 0xFFFFFFFFu;
constexpr std::size_t headerSize = 4;
// How much longer than the text its stream may be before the raw form is used.
constexpr std::size_t streamAllowance = 253;

void appendHeader(std::string& output, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        output.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::uint32_t readHeader(std::string_view compressed) {
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(compressed[static_cast<std::size_t>(i)]);
    return value;
}

// Collects the stream behind the header and refuses to grow beyond a limit.
class BoundedTextSink final : public ByteSink {
public:
    BoundedTextSink(std::string& output, std::size_t limit) : output_(output), limit_(limit) {}
    bool write(const char* bytes, std::size_t size) override {
        if (output_.size() - headerSize + size > limit_)
            return false;
        output_.append(bytes, size);
        return true;
    }

private:
    std::string& output_;
    std::size_t limit_;
};

// Counts the stream's bytes and drops them.
class CountingSink final : public ByteSink {
public:
    bool write(const char*, std::size_t size) override {
        count += size;
        return true;
    }
    std::size_t count = 0;
};

// Whether a long text looks so incompressible that it will likely be stored
// raw: its first 16 KiB do not shrink at all. Only decides which way the raw
// form is looked for, never the result.
bool looksIncompressible(std::string_view text, LzssEncoder& encoder) {
    constexpr std::size_t sampleSize = 16384;
    if (text.size() < 4 * sampleSize)
        return false;
    TextByteSource sample(text.substr(0, sampleSize));
    CountingSink sink;
    encoder.encode(sample, sink);
    return sink.count > sampleSize;
}

std::string rawForm(std::string_view text) {
    std::string output;
    output.reserve(headerSize + text.size());
    appendHeader(output, rawMarker);
    output.append(text);
    return output;
}

} // namespace

std::string COMPRESSTEXT(std::string_view text) {
    if (text.size() >= rawMarker)
        return rawForm(text);
    const std::size_t limit = text.size() + streamAllowance;
    LzssEncoder encoder;
    // The quick scan finds the stream's length far faster than the encoder
    // where matches are rare, and so spares the encoder a text it would
    // encode almost to the end before it could tell the raw form is due.
    if (looksIncompressible(text, encoder) && lzssStreamLength(text, limit) > limit)
        return rawForm(text);
    std::string output;
    output.reserve(headerSize + text.size() / 2 + 64);
    appendHeader(output, static_cast<std::uint32_t>(text.size()));
    TextByteSource source(text);
    BoundedTextSink sink(output, limit);
    if (encoder.encode(source, sink) != LzssEncoder::Result::Encoded)
        return rawForm(text);
    return output;
}

ExpandedText EXPANDTEXT(std::string_view compressed) {
    if (compressed.size() < headerSize)
        return {std::string(compressed), Expansion::NoHeader};
    std::uint32_t size = readHeader(compressed);
    if (size == rawMarker)
        return {std::string(compressed.substr(headerSize)), Expansion::Raw};
    DecodedText decoded = decodeLzssExactly(compressed.substr(headerSize), size);
    switch (decoded.end) {
    case StreamEnd::Exact:
        return {std::move(decoded.bytes), Expansion::Expanded};
    case StreamEnd::TooLong:
        return {std::string(compressed), Expansion::StreamTooLong};
    case StreamEnd::TooShort:
        break;
    }
    return {std::string(compressed), Expansion::StreamTooShort};
}

} // namespace zolvaro
