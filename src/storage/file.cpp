// What the file wrapper does the same way on every system: the fault switch,
// moving and closing, and the reads and writes built on the system's own.
#include "storage/file.h"

#include <cerrno>
#include <utility>

namespace zolvaro {

long FileFaults::countdown_ = 0;
bool FileFaults::fired_ = false;

void FileFaults::failOperation(long n) {
    countdown_ = n < 1 ? 0 : n;
    fired_ = false;
}

bool FileFaults::hasFired() {
    return fired_;
}

bool FileFaults::shouldFail() {
    if (countdown_ == 0)
        return false;
    if (--countdown_ != 0)
        return false;
    fired_ = true;
    errno = EIO;
    return true;
}

File::File(File&& other) noexcept : handle_(std::exchange(other.handle_, noHandle)) {}

File& File::operator=(File&& other) noexcept {
    if (this != &other) {
        if (handle_ != noHandle)
            closeHandle(handle_);
        handle_ = std::exchange(other.handle_, noHandle);
    }
    return *this;
}

File::~File() {
    if (handle_ != noHandle)
        closeHandle(handle_);
}

bool File::readExactly(char* buffer, std::size_t size) {
    while (size > 0) {
        long count = readSome(buffer, size);
        if (count <= 0)
            return false;
        buffer += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool File::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
    return seek(offset) && readExactly(buffer, size);
}

bool File::writeAll(const char* buffer, std::size_t size) {
    return writeAsMuchAs(std::string_view(buffer, size)) == size;
}

bool File::close() {
    if (handle_ == noHandle)
        return true;
    const NativeHandle handle = std::exchange(handle_, noHandle);
    const bool failed = FileFaults::shouldFail();
    return closeHandle(handle) && !failed;
}

} // namespace zolvaro
