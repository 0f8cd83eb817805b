// Environment variables of a test process on POSIX systems.
#include "support/environment.h"

#include <cstdlib>
#include <sys/wait.h>

namespace zolvaro::testing {

// With 0 as its last argument setenv keeps a value already set, even an empty one.
void setEnvironmentVariable(const std::string& name, const std::string& value,
                            Overwrite overwrite) {
    ::setenv(name.c_str(), value.c_str(), overwrite == Overwrite::Yes ? 1 : 0);
}

void removeEnvironmentVariable(const std::string& name) {
    ::unsetenv(name.c_str());
}

void useTheSystemFontsOffscreen() {}

int exitCodeOfSystemCall(int status) {
    // WEXITSTATUS has a meaning only after a normal exit: on Linux status 768 gives 3, while a
    // status reporting a signal gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

const char* homeFolderVariable() {
    return "HOME";
}

} // namespace zolvaro::testing
