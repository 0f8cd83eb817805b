// A small program that reads its own resources: the real-process test of the
// resource store copies it, stores resources into the copy and runs the copy.
//
// Usage: resource_reader OUTPUT-PREFIX NAME TYPE [NAME TYPE ...]
// Writes each resource NAME of type TYPE of the running executable to
// OUTPUT-PREFIX + NAME and prints the RESTOFILE codes, one per line. Exits
// with 0 when every code is 0.
#include "storage/resource_store.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4 || argc % 2 != 0) {
        std::fprintf(stderr, "usage: %s OUTPUT-PREFIX NAME TYPE [NAME TYPE ...]\n", argv[0]);
        return 2;
    }
    int failures = 0;
    for (int i = 2; i + 1 < argc; i += 2) {
        int code =
            zolvaro::RESTOFILE(std::nullopt, argv[i], argv[i + 1], std::string(argv[1]) + argv[i]);
        std::printf("%d\n", code);
        failures += code != 0;
    }
    return failures == 0 ? 0 : 1;
}
