// The Windows forms of the process environment: the private temporary folder
// (under a Cyrillic temporary path; closed to everyone but the user, as its
// DACL read back says, where the system keeps DACLs), the executable's path,
// the user's home folder, the system's age, and the named-mutex lock that
// takes a path without regard to letter case or separators.
#include "markup/file_system_path.h"
#include "markup/windows1251.h"
#include "storage/file.h"
#include "support/windows_test_support.h"
#include "system/process_environment.h"

#include <aclapi.h>
#include <fstream>
#include <gtest/gtest.h>

namespace zolvaro {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnvironmentVariable;
using testing::WindowsScratchFolder;

// The user SID of this process's token.
std::vector<unsigned char> tokenUser() {
    HANDLE token = nullptr;
    EXPECT_TRUE(::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    EXPECT_TRUE(::GetTokenInformation(token, TokenUser, buffer.data(), size, &size));
    ::CloseHandle(token);
    const PSID sid = reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid;
    const auto* bytes = static_cast<const unsigned char*>(sid);
    return {bytes, bytes + ::GetLengthSid(sid)};
}

// What a file's or folder's DACL says, read back with GetSecurityInfo.
struct AccessList {
    bool read = false;
    bool isProtected = false;
    struct Entry {
        BYTE type;
        BYTE flags;
        ACCESS_MASK mask;
        std::vector<unsigned char> sid;
    };
    std::vector<Entry> entries;
};

AccessList accessListOf(const fs::path& path) {
    AccessList list;
    const HANDLE handle = ::CreateFileW(
        path.c_str(), READ_CONTROL, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return list;
    ACL* dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(handle, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &dacl, nullptr, &descriptor) == ERROR_SUCCESS) {
        list.read = dacl != nullptr;
        SECURITY_DESCRIPTOR_CONTROL control = 0;
        DWORD revision = 0;
        ::GetSecurityDescriptorControl(descriptor, &control, &revision);
        list.isProtected = (control & SE_DACL_PROTECTED) != 0;
        for (DWORD at = 0; dacl != nullptr && at < dacl->AceCount; ++at) {
            void* ace = nullptr;
            ::GetAce(dacl, at, &ace);
            const auto* allowed = static_cast<ACCESS_ALLOWED_ACE*>(ace);
            const auto* sid = reinterpret_cast<const unsigned char*>(&allowed->SidStart);
            list.entries.push_back({allowed->Header.AceType,
                                    allowed->Header.AceFlags,
                                    allowed->Mask,
                                    {sid, sid + ::GetLengthSid(const_cast<unsigned char*>(sid))}});
        }
        ::LocalFree(descriptor);
    }
    ::CloseHandle(handle);
    return list;
}

// Whether this runs under Wine, which keeps no security descriptor of a file:
// it makes one up from the Unix permissions when asked.
bool underWine() {
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WindowsPrivateTemporaryDirectory, IsNewInACyrillicTemporaryPathAndRemovedWithItsFiles) {
    WindowsScratchFolder scratch(L"zolvaro-test-Временная папка");
    const ScopedEnvironmentVariable temporary(L"TMP", scratch.path().wstring());
    const std::string first = createPrivateTemporaryDirectory();
    const std::string second = createPrivateTemporaryDirectory();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.back(), '\\');
    EXPECT_NE(first, second);
    const fs::path folder = toFileSystemPath(first);
    EXPECT_EQ(folder.parent_path().parent_path(), scratch.path()) << first;
    EXPECT_TRUE(fs::is_directory(folder));
    std::ofstream(folder / "page.htm") << "page";
    // The office suite's folders inside go too, a read-only file among them.
    fs::create_directories(folder / "profile" / "user");
    std::ofstream(folder / "profile" / "user" / "registrymodifications.xcu") << "x";
    ::SetFileAttributesW((folder / "profile" / "user" / "registrymodifications.xcu").c_str(),
                         FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(removePrivateTemporaryDirectory(first));
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(removePrivateTemporaryDirectory(second));
}

// A folder whose lock file nobody holds open is reclaimed; one held (ours:
// sharing is checked per handle, so this process's own handle counts as a
// live holder) and look-alikes stay.
TEST(WindowsPrivateTemporaryDirectory, OnlyFoldersWithAFreeLockAreReclaimed) {
    WindowsScratchFolder scratch(L"zolvaro-test-Брошенные папки");
    const ScopedEnvironmentVariable temporary(L"TMP", scratch.path().wstring());
    const std::string held = createPrivateTemporaryDirectory();
    ASSERT_FALSE(held.empty());
    EXPECT_FALSE(::DeleteFileW((toFileSystemPath(held) / privateDirectoryLockName).c_str()))
        << "a held lock file cannot be deleted";
    const fs::path base = toFileSystemPath(held).parent_path().parent_path();
    const fs::path abandoned = base / L"zolvaro-0123456789abcdef";
    const fs::path unlocked = base / L"zolvaro-fedcba9876543210";
    const fs::path otherName = base / L"zolvaro-notours";
    for (const fs::path& folder : {abandoned, otherName}) {
        fs::create_directory(folder);
        std::ofstream(folder / privateDirectoryLockName) << "";
        std::ofstream(folder / "page.htm") << "page";
        fs::create_directories(folder / "lu1234.tmp" / "inside");
        std::ofstream(folder / "lu1234.tmp" / "inside" / "tw.doc") << "the keys";
    }
    fs::create_directory(unlocked); // being made: no lock file yet
    EXPECT_EQ(removeAbandonedPrivateTemporaryDirectories(), 1);
    EXPECT_FALSE(fs::exists(abandoned));
    EXPECT_TRUE(fs::exists(toFileSystemPath(held) / privateDirectoryLockName));
    EXPECT_TRUE(fs::exists(unlocked));
    EXPECT_TRUE(fs::exists(otherName / "page.htm"));
    EXPECT_TRUE(removePrivateTemporaryDirectory(held));
}

TEST(WindowsPrivateTemporaryDirectory, GrantsTheUserAloneAsItsDaclSays) {
    if (underWine())
        GTEST_SKIP() << "Wine keeps no DACL of a file";
    const std::string made = createPrivateTemporaryDirectory();
    ASSERT_FALSE(made.empty());
    const fs::path folder = toFileSystemPath(made);
    const AccessList list = accessListOf(folder);
    ASSERT_TRUE(list.read);
    EXPECT_TRUE(list.isProtected) << "nothing inherited from the temporary folder";
    ASSERT_EQ(list.entries.size(), 1u);
    EXPECT_EQ(list.entries[0].type, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_EQ(list.entries[0].sid, tokenUser());
    EXPECT_EQ(list.entries[0].mask & FILE_ALL_ACCESS, FILE_ALL_ACCESS);
    EXPECT_EQ(list.entries[0].flags & (OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE),
              OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE);

    std::ofstream(folder / "page.htm") << "page";
    const AccessList inside = accessListOf(folder / "page.htm");
    ASSERT_EQ(inside.entries.size(), 1u) << "a file made inside is the user's alone too";
    EXPECT_EQ(inside.entries[0].sid, tokenUser());
    EXPECT_TRUE(removePrivateTemporaryDirectory(made));
}

TEST(WindowsRunningExecutablePath, IsTheRunningTestProgram) {
    const fs::path path = toFileSystemPath(runningExecutablePath());
    EXPECT_TRUE(path.is_absolute());
    EXPECT_EQ(path.extension(), ".exe");
    EXPECT_TRUE(fs::is_regular_file(path));
}

// Windows has no HOME as a rule; the profile folder of a Russian user has a
// Cyrillic name, which the narrow C runtime would give in the ANSI code page.
TEST(WindowsUserHomeFolder, IsHomeElseTheProfileFolderReadWide) {
    const std::wstring profile = L"C:\\Users\\\u0418\u0432\u0430\u043d \u0394";
    ScopedEnvironmentVariable withoutHome(L"HOME", std::nullopt);
    ScopedEnvironmentVariable userProfile(L"USERPROFILE", profile);
    EXPECT_EQ(userHomeFolder().value_or(""), "C:\\Users\\Иван &#916;"_cp1251);
    {
        ScopedEnvironmentVariable home(L"HOME", L"D:\\home");
        EXPECT_EQ(userHomeFolder().value_or(""), "D:\\home");
    }
    ScopedEnvironmentVariable noProfile(L"USERPROFILE", std::nullopt);
    EXPECT_EQ(userHomeFolder().value_or(""), "");
}

TEST(WindowsUnsupportedSystem, IsAnyWhoseOsIsNotTheNtLine) {
    const struct {
        std::optional<std::wstring> os;
        bool unsupported;
    } cases[] = {{L"Windows_NT", false}, {std::nullopt, true}, {L"", true}, {L"Windows_NTx", true}};
    for (const auto& test : cases) {
        ScopedEnvironmentVariable os(L"OS", test.os);
        EXPECT_EQ(isUnsupportedSystem(), test.unsupported);
    }
}

TEST(WindowsSingleInstance, TheLockTakesAPathAsTheFileSystemDoes) {
    const std::string number = std::to_string(::GetCurrentProcessId());
    const std::string path = "C:\\Тесты\\Физика "_cp1251 + number + ".exe";
    SingleInstanceLock first;
    ASSERT_EQ(first.claim(path), InstanceClaim::Acquired);
    for (const std::string& same : {"c:/тесты/физика "_cp1251 + number + ".EXE",
                                    "C:\\ТЕСТЫ\\ФИЗИКА "_cp1251 + number + ".exe"}) {
        SingleInstanceLock second;
        EXPECT_EQ(second.claim(same), InstanceClaim::HeldElsewhere) << same;
    }
    SingleInstanceLock other;
    EXPECT_EQ(other.claim(path + ".other"), InstanceClaim::Acquired);
    SingleInstanceLock moved = std::move(first);
    SingleInstanceLock third;
    EXPECT_EQ(third.claim(path), InstanceClaim::HeldElsewhere) << "a move keeps the lock";
    moved = SingleInstanceLock();
    EXPECT_EQ(third.claim(path), InstanceClaim::Acquired) << "given back with its holder";
}

} // namespace
} // namespace zolvaro
