// Compressed files, streamed (layout in compressed_file.h).
#include "storage/compressed_file.h"

#include "storage/file.h"
#include "storage/lzss.h"

#include <array>
#include <cstdint>

namespace zolvaro {
namespace {

// Connects File to the LZSS coder's byte interfaces and handles the size header in front of the
// stream. COMPRESSFILE writes the header first, then the encoder pulls from a FileSource and
// pushes into a FileSink. EXPANDFILE reads the chunks itself and pushes them through the decoder
// into the same kind of sink. Success is reported only once the destination has also closed
// without error.
constexpr std::size_t headerSize = 4;

class FileSource final : public ByteSource {
public:
    explicit FileSource(File& file) : file_(file) {}
    long read(char* buffer, std::size_t capacity) override {
        long count = file_.readSome(buffer, capacity);
        // A read error is -1, which would become a huge unsigned number if it were added.
        if (count > 0)
            bytesRead_ += static_cast<std::uint64_t>(count);
        return count;
    }
    std::uint64_t bytesRead() const { return bytesRead_; }

private:
    File& file_;
    std::uint64_t bytesRead_ = 0;
};

class FileSink final : public ByteSink {
public:
    explicit FileSink(File& file) : file_(file) {}
    bool write(const char* bytes, std::size_t size) override { return file_.writeAll(bytes, size); }

private:
    File& file_;
};

} // namespace

bool COMPRESSFILE(const std::string& sourcePath, const std::string& destinationPath) {
    if (sourcePath.empty() || destinationPath.empty())
        return false;
    File source = File::openForReading(sourcePath);
    if (!source.isOpen())
        return false;
    // The source is opened first, so a missing source does not empty an existing destination.
    File destination = File::createOrTruncate(destinationPath);
    if (!destination.isOpen())
        return false;
    std::optional<std::uint64_t> size = source.size();
    if (!size || *size > 0xFFFFFFFFu)
        return false;
    // Lowest byte first: a size of 1000 (0x3E8) becomes E8 03 00 00.
    std::array<char, headerSize> header;
    for (std::size_t i = 0; i < headerSize; ++i)
        header[i] = static_cast<char>((*size >> (8 * i)) & 0xFF);
    if (!destination.writeAll(header.data(), header.size()))
        return false;
    FileSource input(source);
    FileSink output(destination);
    LzssEncoder encoder;
    if (encoder.encode(input, output) != LzssEncoder::Result::Encoded)
        return false;
    // The header was written before the data was read, so the count must still match it.
    return input.bytesRead() == *size && destination.close();
}

bool EXPANDFILE(const std::string& sourcePath, const std::string& destinationPath) {
    if (sourcePath.empty() || destinationPath.empty())
        return false;
    File source = File::openForReading(sourcePath);
    if (!source.isOpen())
        return false;
    File destination = File::createOrTruncate(destinationPath);
    if (!destination.isOpen())
        return false;
    FileSink output(destination);
    LzssStreamDecoder decoder;
    std::array<char, lzssBufferSize> buffer;
    // A read may return less than the header. If the first gives 3 bytes, all are skipped and 1 is
    // left to skip from the next.
    std::uint64_t headerLeft = headerSize;
    for (;;) {
        long count = source.readSome(buffer.data(), buffer.size());
        if (count < 0)
            return false;
        if (count == 0)
            break;
        std::size_t skipped = static_cast<std::size_t>(
            std::min<std::uint64_t>(headerLeft, static_cast<std::uint64_t>(count)));
        headerLeft -= skipped;
        if (!decoder.decode(buffer.data() + skipped, static_cast<std::size_t>(count) - skipped,
                            output))
            return false;
    }
    return decoder.finish(output) && destination.close();
}

} // namespace zolvaro
