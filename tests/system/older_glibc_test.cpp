// The names a program linked against an older C library gives itself
// (src/system/older_glibc.cpp): the C++ runtime's random device that reads
// arc4random draws fresh numbers.
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace {

TEST(OlderGlibc, TheRandomDeviceDrawsFreshNumbers) {
    std::random_device device("arc4random");
    std::set<unsigned> drawn;
    for (int i = 0; i < 64; ++i)
        drawn.insert(device());
    // 64 draws of 32 bits: a repeat is most unlikely, a constant is a fault.
    EXPECT_GE(drawn.size(), 63u);
}

} // namespace
