// What the self-contained Linux programs take from a newer C library than the
// one they are linked against (an older system's, cmake/SelfContained.cmake),
// given here so that they start on glibc 2.31. The static C++ runtime was
// built on a newer system and names these two; everything else it and Qt
// use, the older library has under an older version.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sys/random.h>

extern "C" {

// glibc 2.32 tells the C++ runtime whether the process has a single thread,
// so that it can skip atomic operations. Zero says "perhaps more than one":
// always right, only a little slower.
char __libc_single_threaded = 0;

// glibc 2.36's random number, which std::random_device reads: four bytes from
// the kernel's generator (getrandom, tried again when a signal interrupts it;
// /dev/urandom where the kernel lacks the call). Like glibc's own, it ends the
// process when the system gives no random bytes at all.
std::uint32_t arc4random() {
    std::uint32_t value = 0;
    ssize_t got = 0;
    do {
        got = getrandom(&value, sizeof value, 0);
    } while (got < 0 && errno == EINTR);
    if (got == static_cast<ssize_t>(sizeof value))
        return value;
    std::FILE* device = std::fopen("/dev/urandom", "rb");
    const bool read = device != nullptr && std::fread(&value, sizeof value, 1, device) == 1;
    if (device != nullptr)
        std::fclose(device);
    if (!read)
        std::abort();
    return value;
}
}
