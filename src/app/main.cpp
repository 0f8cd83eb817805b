// The program's entry point: everything happens in MAIN.
#include "app/main_entry.h"

int main() {
    return zolvaro::MAIN();
}
