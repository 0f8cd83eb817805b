// A std::ostream's buffer over a File: what is written as it is made (a
// report, a merged table) goes to the disk through the file layer in pieces,
// so that its faults reach the writer and nothing is held whole in memory.
#pragma once

#include "storage/file.h"

#include <array>
#include <streambuf>

namespace zolvaro {

class FileOutputBuffer : public std::streambuf {
public:
    // Writes into `file`, which must outlive the buffer.
    explicit FileOutputBuffer(File& file) : file_(file) {
        setp(pending_.data(), pending_.data() + pending_.size());
    }
    FileOutputBuffer(const FileOutputBuffer&) = delete;
    FileOutputBuffer& operator=(const FileOutputBuffer&) = delete;

    // Hands what is pending to the file; false when any write failed.
    bool finish() { return handOver() && !failed_; }

protected:
    int_type overflow(int_type character) override {
        if (!handOver())
            return traits_type::eof();
        if (!traits_type::eq_int_type(character, traits_type::eof())) {
            *pptr() = traits_type::to_char_type(character);
            pbump(1);
        }
        return traits_type::not_eof(character);
    }
    int sync() override { return handOver() ? 0 : -1; }

private:
    bool handOver() {
        const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
        if (count > 0 && !failed_ && !file_.writeAll(pbase(), count))
            failed_ = true;
        setp(pending_.data(), pending_.data() + pending_.size());
        return !failed_;
    }

    File& file_;
    std::array<char, 65536> pending_{};
    bool failed_ = false;
};

} // namespace zolvaro
