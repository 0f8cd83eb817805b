// The protocol folder against what only POSIX systems have here: a dangling
// symbolic link under a protocol's name (Windows makes links only for the
// privileged, and Wine none).
#include "protocol/core/protocol_folder.h"

namespace zolvaro {
namespace {

namespace fs = std::filesystem;

TEST_F(ProtocolFolder, NeverReplacesADanglingLink) {
    fs::create_directory(folder());
    create(protocolPath("Petrov", 1), "old first");
    // A dangling link looks free to a mere existence check; it must still
    // not be replaced.
    fs::create_symlink("nowhere", protocolPath("Petrov", 2));

    const ProtocolFileResult result = writeProtocolFile(programDirectory(), "Petrov", "new");
    ASSERT_EQ(result.failure, protocolFileWritten);
    EXPECT_EQ(result.file, protocolPath("Petrov", 3));
    EXPECT_TRUE(fs::is_symlink(protocolPath("Petrov", 2)));
    EXPECT_FALSE(fs::exists(protocolPath("Petrov", 2)));
    EXPECT_EQ(contentOf(result.file), "new");
}

} // namespace
} // namespace zolvaro
