// Environment variables of a test process on Windows: set through the wide
// C runtime call, which changes both what getenv reads and what children get.
#include "support/environment.h"

#include <cstdlib>
#include <filesystem>

namespace zolvaro::testing {
namespace {

std::wstring wide(const std::string& utf8) {
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end())).native();
}

} // namespace

void setEnvironmentVariable(const std::string& name, const std::string& value,
                            Overwrite overwrite) {
    if (overwrite == Overwrite::No && std::getenv(name.c_str()) != nullptr)
        return;
    ::_wputenv_s(wide(name).c_str(), wide(value).c_str());
}

void removeEnvironmentVariable(const std::string& name) {
    ::_wputenv_s(wide(name).c_str(), L"");
}

int exitCodeOfSystemCall(int status) {
    return status;
}

const char* homeFolderVariable() {
    return "USERPROFILE";
}

} // namespace zolvaro::testing
