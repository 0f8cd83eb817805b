// Our PE resources against the real Win32 calls, run under Wine, both ways:
// what STRINGTORES and FILETORES write into copies of a real mingw-w64
// program (with linked resources and debug sections, stripped, and without
// resources) FindResourceA reads back byte for byte, the resources the
// program was linked with stay, and the program still runs and reads its
// own resources; the same holds for small PE32 and PE32+ images of every
// layout case; what UpdateResourceA writes, RESTOFILE reads. The tool is
// win32_resources.c; the Wine prefix comes from the wine_prefix fixture
// (cmake/Wine.cmake). Without mingw-w64 or Wine the tests skip.
#include "portable_executable_builder.h"
#include "storage/portable_executable.h"
#include "storage/resource_store.h"
#include "storage_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::readWholeFile;
using testing::ScratchDirectory;
using testing::writeWholeFile;

using testing::binaryData;

// The three forms of the tool.
const char* const toolForms[] = {"win32_resources.exe", "win32_resources_stripped.exe",
                                 "win32_resources_plain.exe"};

std::string tool(std::string_view form) {
    return std::string(WIN32_TOOLS) + "/" + std::string(form);
}

bool haveTools() {
    return std::string_view(WIN32_TOOLS).size() > 0 && fs::exists(tool(toolForms[0]));
}

// Sets the Wine environment of the build tree for the commands the test runs.
bool haveWine() {
    if (std::string_view(ZOLVARO_WINE).empty() || !fs::exists(ZOLVARO_WINE))
        return false;
    std::string_view settings = ZOLVARO_WINE_ENVIRONMENT;
    while (!settings.empty()) {
        std::string setting(settings.substr(0, settings.find('|')));
        settings.remove_prefix(std::min(settings.size(), setting.size() + 1));
        std::string value = setting.substr(setting.find('=') + 1);
        ::setenv(setting.substr(0, setting.find('=')).c_str(), value.c_str(), 1);
    }
    return true;
}

#define REQUIRE_TOOLS()                                                                            \
    if (!haveTools())                                                                              \
    GTEST_SKIP() << "mingw-w64 is missing: no Win32 tool"
#define REQUIRE_WINE()                                                                             \
    REQUIRE_TOOLS();                                                                               \
    if (!haveWine())                                                                               \
    GTEST_SKIP() << "Wine is missing"

// The file's Wine name on the drive that maps the root directory.
std::string windowsPath(const std::string& path) {
    std::string windows = "Z:";
    return windows.append(path);
}

// Runs `program` under Wine with `arguments`; its exit code. Its output goes
// to `log`.
int underWine(const std::string& program, const std::vector<std::string>& arguments,
              const std::string& log) {
    std::string command;
    auto quoted = [&](std::string_view text) { command.append(" '").append(text).append("'"); };
    quoted(ZOLVARO_WINE);
    quoted(program);
    for (const std::string& argument : arguments)
        quoted(argument);
    command.append(" >");
    quoted(log);
    command.append(" 2>&1");
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A resource FindResourceA reads from `executable` loaded as a data file, or
// "exit N" when the tool fails.
std::string findResource(const ScratchDirectory& scratch, const std::string& executable,
                         const std::string& type, const std::string& name) {
    const std::string out = scratch.file("found");
    fs::remove(out);
    const int code = underWine(tool(toolForms[0]),
                               {"get", windowsPath(executable), type, name, windowsPath(out)},
                               scratch.file("wine.log"));
    std::string failure = "exit ";
    return code == 0 ? readWholeFile(out) : failure.append(std::to_string(code));
}

// The resources the tool was linked with, as FindResourceA names them.
const std::pair<const char*, const char*> linkedResources[] = {
    {"#24", "#1"}, {"#10", "#7"}, {"TDATA", "OLDTEST"}, {"#300", "SETTINGS"}, {"#16", "#1"}};

TEST(Win32Resources, OurChecksumIsTheLinkersChecksum) {
    REQUIRE_TOOLS();
    for (const char* form : toolForms) {
        const std::string image = readWholeFile(tool(form));
        const std::size_t signature =
            static_cast<unsigned char>(image[0x3C]) | static_cast<unsigned char>(image[0x3D]) << 8;
        const std::size_t checksum = signature + 4 + 20 + 64;
        std::uint32_t stored = 0;
        for (int i = 3; i >= 0; --i)
            stored = stored << 8 | static_cast<unsigned char>(image[checksum + i]);
        ASSERT_NE(stored, 0u) << form;
        EXPECT_EQ(portableExecutableChecksum(image, checksum), stored) << form;
    }
}

// The file offset of the COFF symbol table the file header names.
std::size_t symbolTableOf(const std::string& image) {
    const std::size_t fileHeader =
        (static_cast<unsigned char>(image[0x3C]) | static_cast<unsigned char>(image[0x3D]) << 8) +
        4;
    std::size_t offset = 0;
    for (int i = 3; i >= 0; --i)
        offset = offset << 8 | static_cast<unsigned char>(image[fileHeader + 8 + i]);
    return offset;
}

TEST(Win32Resources, KeepsTheSymbolTableOfAnUnstrippedProgram) {
    REQUIRE_TOOLS();
    ScratchDirectory scratch;
    const std::string executable = scratch.file("Physics.exe");
    fs::copy_file(tool(toolForms[0]), executable);
    const std::string original = readWholeFile(executable);
    ASSERT_NE(symbolTableOf(original), 0u);
    ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", testing::randomBytes(70000, 64)), 0);
    ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", binaryData), 0);
    const std::string image = readWholeFile(executable);
    // The symbols and their string table, moved behind the new section.
    EXPECT_GT(symbolTableOf(image), symbolTableOf(original));
    EXPECT_TRUE(image.substr(symbolTableOf(image)) == original.substr(symbolTableOf(original)));
}

TEST(Win32Resources, FindResourceAReadsWhatWeWriteAndTheProgramStillRuns) {
    REQUIRE_WINE();
    const std::string test = testing::wordSalad(40000, 61) + binaryData;
    const std::string protocol = "NOTPROT" + binaryData;
    const std::string bundle = "      23CMNT#1^a.gif#3^b.png#2^ AAABB" + binaryData;
    for (const char* form : toolForms) {
        SCOPED_TRACE(form);
        ScratchDirectory scratch;
        const std::string executable = scratch.file("Physics.exe");
        fs::copy_file(tool(form), executable);
        writeWholeFile(scratch.file("imgtest"), bundle);
        const std::string original = readWholeFile(tool(form));
        const PortableExecutableResources linked = readPortableExecutableResources(original);

        ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", test), 0);
        ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", protocol), 0);
        ASSERT_EQ(FILETORES(executable, "IMGTEST", "IMG", scratch.file("imgtest")), 0);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "TEST"), test);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "PROT"), protocol);
        EXPECT_EQ(findResource(scratch, executable, "IMG", "IMGTEST"), bundle);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "MISSING"), "exit 3");
        if (form != toolForms[2]) {
            for (const auto& [type, name] : linkedResources)
                EXPECT_EQ(findResource(scratch, executable, type, name),
                          findResource(scratch, tool(form), type, name))
                    << type << " " << name;
        }
        // Every linked resource, each language and code page, kept as it was.
        const std::string image = readWholeFile(executable);
        const PortableExecutableResources after = readPortableExecutableResources(image);
        EXPECT_EQ(after.resources.size(), linked.resources.size() + 3);
        for (const PortableExecutableResource& old : linked.resources) {
            const PortableExecutableResource* kept = after.find(old.type, old.name, old.language);
            ASSERT_NE(kept, nullptr);
            EXPECT_EQ(kept->bytes, old.bytes);
            EXPECT_EQ(kept->codePage, old.codePage);
        }

        // A shorter replacement, then the program reads itself as it runs.
        ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", binaryData), 0);
        EXPECT_EQ(underWine(executable, {"self", "TDATA", "TEST", windowsPath(scratch.file("own"))},
                            scratch.file("wine.log")),
                  0)
            << readWholeFile(scratch.file("wine.log"));
        EXPECT_EQ(readWholeFile(scratch.file("own")), binaryData);
        EXPECT_EQ(findResource(scratch, executable, "IMG", "IMGTEST"), bundle);
    }
}

// Small images of every layout case, PE32 among them (this Wine runs no
// 32-bit programs, but loads their files as data).
std::vector<std::pair<std::string, std::string>> syntheticImages() {
    using testing::OptionalHeaderKind;
    testing::SyntheticImage relocated = testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus);
    relocated.sections.push_back({".reloc", std::string(0x84, 'R'), 0, 0x42000040});
    relocated.relocationSection = 2;
    testing::SyntheticImage full;
    full.kind = OptionalHeaderKind::Pe32;
    full.headersSize = 0x200; // room for its five section headers only
    full.sections.push_back({".rsrc", testing::sampleResourceTree(0x1000), 0, 0x40000040});
    for (int i = 0; i < 4; ++i)
        full.sections.push_back({".data", std::string(0x30, 'd'), 0, 0x40000040});
    full.resourceSection = 0;
    full.symbolTable = std::string(18, 'S');
    relocated.symbolTable = full.symbolTable;
    return {
        {"PE32, tree last",
         testing::buildSyntheticImage(testing::imageWithTreeLast(OptionalHeaderKind::Pe32)).bytes},
        {"PE32+, tree last",
         testing::buildSyntheticImage(testing::imageWithTreeLast(OptionalHeaderKind::Pe32Plus))
             .bytes},
        {"PE32+, .reloc behind the tree", testing::buildSyntheticImage(relocated).bytes},
        {"PE32, tree first and the headers full", testing::buildSyntheticImage(full).bytes},
    };
}

TEST(Win32Resources, FindResourceAReadsOurTreesInEveryLayout) {
    REQUIRE_WINE();
    for (const auto& [layout, bytes] : syntheticImages()) {
        SCOPED_TRACE(layout);
        ScratchDirectory scratch;
        const std::string executable = scratch.file("Physics.exe");
        writeWholeFile(executable, bytes);
        ASSERT_EQ(STRINGTORES(executable, "TEST", "TDATA", binaryData), 0);
        ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "NOTPROT"), 0);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "TEST"), binaryData);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "PROT"), "NOTPROT");
        EXPECT_EQ(findResource(scratch, executable, "#10", "OLD"), "hello");
    }
}

TEST(Win32Resources, WeReadWhatUpdateResourceAWrites) {
    REQUIRE_WINE();
    const std::pair<const char*, std::string> written[] = {
        {"TEST", testing::wordSalad(30000, 62) + binaryData},
        {"PROT", binaryData},
        {"IMGTEST", testing::randomBytes(20000, 63)},
    };
    for (const char* form : toolForms) {
        SCOPED_TRACE(form);
        ScratchDirectory scratch;
        const std::string executable = scratch.file("Physics.exe");
        fs::copy_file(tool(form), executable);
        for (const auto& [name, bytes] : written) {
            writeWholeFile(scratch.file("data"), bytes);
            const std::string type = std::string(name) == "IMGTEST" ? "IMG" : "TDATA";
            ASSERT_EQ(underWine(tool(toolForms[0]),
                                {"put", windowsPath(executable), type, name,
                                 windowsPath(scratch.file("data"))},
                                scratch.file("wine.log")),
                      0)
                << readWholeFile(scratch.file("wine.log"));
        }
        for (const auto& [name, bytes] : written) {
            const std::string type = std::string(name) == "IMGTEST" ? "IMG" : "TDATA";
            EXPECT_EQ(RESTOFILE(executable, name, type, scratch.file("out")), 0) << name;
            EXPECT_EQ(readWholeFile(scratch.file("out")), bytes) << name;
        }
        if (form != toolForms[2]) {
            EXPECT_EQ(RESTOFILE(executable, "OLDTEST", "TDATA", scratch.file("out")), 0);
            EXPECT_EQ(readWholeFile(scratch.file("out")), "an older test");
        }
        // Our update of what the Win32 writer wrote reads back through it.
        ASSERT_EQ(STRINGTORES(executable, "PROT", "TDATA", "replaced"), 0);
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "PROT"), "replaced");
        EXPECT_EQ(findResource(scratch, executable, "TDATA", "TEST"), written[0].second);
    }
}

} // namespace
} // namespace zolvaro
