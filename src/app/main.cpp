// Start-up of the program. The role decision and the windows arrive with the
// runner and creator; until then the program only says what it is.
#include <cstdio>

int main() {
    std::puts("Zolvaro");
    return 0;
}
