// Executable path, private scratch directory and single-instance lock on
// Windows, all through the wide API; see process_environment.h.
#include "markup/file_system_path.h"
#include "system/process_environment.h"

#include <aclapi.h>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <vector>
#include <windows.h>

namespace zolvaro {

namespace {

// Closes a handle however the scope ends.
struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

// The user SID of the process token (a copy), or empty when unreadable.
std::vector<unsigned char> currentUserSid() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return {};
    const OwnedHandle ownedToken(token);
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<unsigned char> buffer(size);
    if (size == 0 || !::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        return {};
    const PSID sid = reinterpret_cast<const TOKEN_USER*>(buffer.data())->User.Sid;
    std::vector<unsigned char> copy(::GetLengthSid(sid));
    if (!::CopySid(static_cast<DWORD>(copy.size()), copy.data(), sid))
        return {};
    return copy;
}

// A DACL with one entry, full access for `sid`, inherited by files and
// folders made inside; empty when it could not be built.
std::vector<unsigned char> userOnlyAcl(std::vector<unsigned char>& sid) {
    const DWORD size =
        sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD) + static_cast<DWORD>(sid.size());
    std::vector<unsigned char> acl(size);
    auto* list = reinterpret_cast<ACL*>(acl.data());
    if (!::InitializeAcl(list, size, ACL_REVISION) ||
        !::AddAccessAllowedAceEx(list, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE,
                                 FILE_ALL_ACCESS, sid.data()))
        return {};
    return acl;
}

std::filesystem::path userTemporaryDirectory() {
    std::wstring buffer(MAX_PATH + 1, L'\0');
    DWORD length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length > buffer.size()) {
        buffer.resize(length);
        length = ::GetTempPathW(static_cast<DWORD>(buffer.size()), buffer.data());
    }
    if (length == 0 || length > buffer.size())
        return {};
    buffer.resize(length);
    return std::filesystem::path(buffer);
}

std::wstring randomName() {
    thread_local std::mt19937_64 generator{
        std::random_device{}() ^ (static_cast<std::uint64_t>(::GetCurrentProcessId()) << 32) ^
        ::GetTickCount64()};
    wchar_t name[32];
    std::swprintf(name, 32, L"zolvaro-%016llx", static_cast<unsigned long long>(generator()));
    return name;
}

// 64-bit FNV-1a over the UTF-16 units of the path, upper-cased, "/" made "\".
std::uint64_t pathHash(std::string_view executablePath) {
    std::wstring path = toFileSystemPath(executablePath).wstring();
    if (!path.empty())
        ::CharUpperBuffW(path.data(), static_cast<DWORD>(path.size()));
    std::uint64_t hash = 14695981039346656037ull;
    for (const wchar_t unit : path) {
        const auto value = static_cast<std::uint16_t>(unit == L'/' ? L'\\' : unit);
        hash = (hash ^ (value & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (value >> 8)) * 1099511628211ull;
    }
    return hash;
}

// The locks this process holds on its scratch directories: path to handle.
std::map<std::string, HANDLE, std::less<>>& heldDirectoryLocks() {
    static std::map<std::string, HANDLE, std::less<>> locks;
    return locks;
}

// Whether a name is randomName's: "zolvaro-" and sixteen hexadecimal digits.
bool hasScratchName(const std::wstring& name) {
    const std::wstring prefix = L"zolvaro-";
    if (name.size() != prefix.size() + 16 || name.compare(0, prefix.size(), prefix) != 0)
        return false;
    return name.find_first_not_of(L"0123456789abcdef", prefix.size()) == std::wstring::npos;
}

// Whether an open file's owner is the current user.
bool ownedByUser(HANDLE file, std::vector<unsigned char>& user) {
    PSID owner = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (::GetSecurityInfo(file, SE_FILE_OBJECT, OWNER_SECURITY_INFORMATION, &owner, nullptr,
                          nullptr, nullptr, &descriptor) != ERROR_SUCCESS)
        return false;
    const bool same = ::EqualSid(owner, user.data()) != FALSE;
    ::LocalFree(descriptor);
    return same;
}

} // namespace

namespace detail {

void removeFolderTreeQuietly(const std::filesystem::path& folder) {
    const DWORD attributes = ::GetFileAttributesW(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return;
    // A junction or a symbolic link to a folder: the link goes, not what it
    // points to.
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        WIN32_FIND_DATAW found{};
        const HANDLE search = ::FindFirstFileW((folder / L"*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name == L"." || name == L"..")
                    continue;
                const std::filesystem::path inside = folder / name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                    removeFolderTreeQuietly(inside);
                } else {
                    ::SetFileAttributesW(inside.c_str(), FILE_ATTRIBUTE_NORMAL);
                    ::DeleteFileW(inside.c_str());
                }
            } while (::FindNextFileW(search, &found));
            ::FindClose(search);
        }
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY)
        ::RemoveDirectoryW(folder.c_str());
    else
        ::DeleteFileW(folder.c_str());
}

} // namespace detail

namespace {

// Removes one scratch directory when nobody holds its lock file: the file
// opens with no sharing at all only then. True when it was removed.
bool removeWhenAbandoned(const std::filesystem::path& directory, std::vector<unsigned char>& user) {
    const DWORD attributes = ::GetFileAttributesW(directory.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT))
        return false;
    const auto lockPath = directory / privateDirectoryLockName;
    HANDLE lock = ::CreateFileW(lockPath.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (lock == INVALID_HANDLE_VALUE)
        return false;
    const bool ours = ownedByUser(lock, user);
    ::CloseHandle(lock);
    return ours && removePrivateTemporaryDirectory(fromFileSystemPath(directory) + '\\');
}

} // namespace

bool isUnsupportedSystem() {
    wchar_t value[16];
    const DWORD length = ::GetEnvironmentVariableW(L"OS", value, 16);
    return length == 0 || length >= 16 || std::wstring_view(value, length) != L"Windows_NT";
}

namespace detail {

void letGoOfDirectoryLock(std::string_view directory) {
    auto& locks = heldDirectoryLocks();
    const auto found = locks.find(directory);
    if (found == locks.end())
        return;
    ::CloseHandle(found->second);
    locks.erase(found);
}

} // namespace detail

std::string runningExecutablePath() {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return fromFileSystemPath(std::filesystem::path(buffer));
        }
        if (buffer.size() > 32768) // longer than any path the system knows
            return {};
        buffer.resize(buffer.size() * 2); // cut short: ask again with more room
    }
}

namespace {

// Creates the lock file inside a new scratch directory and keeps it open,
// sharing reading and writing but not deletion; the directory's text, or the
// empty text (the directory removed again) when that failed.
std::string withHeldLock(const std::filesystem::path& directory) {
    const auto lockPath = directory / privateDirectoryLockName;
    HANDLE lock = ::CreateFileW(lockPath.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (lock == INVALID_HANDLE_VALUE) {
        ::RemoveDirectoryW(directory.c_str());
        return {};
    }
    std::string text = fromFileSystemPath(directory) + '\\';
    heldDirectoryLocks().emplace(text, lock);
    return text;
}

} // namespace

std::string createPrivateTemporaryDirectory() {
    const std::filesystem::path base = userTemporaryDirectory();
    std::vector<unsigned char> sid = currentUserSid();
    if (base.empty() || sid.empty())
        return {};
    std::vector<unsigned char> acl = userOnlyAcl(sid);
    SECURITY_DESCRIPTOR descriptor;
    if (acl.empty() || !::InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !::SetSecurityDescriptorDacl(&descriptor, TRUE, reinterpret_cast<ACL*>(acl.data()),
                                     FALSE) ||
        !::SetSecurityDescriptorControl(&descriptor, SE_DACL_PROTECTED, SE_DACL_PROTECTED))
        return {};
    SECURITY_ATTRIBUTES attributes{sizeof attributes, &descriptor, FALSE};
    // A name that exists already (ours or planted) is never taken over.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path directory = base / randomName();
        if (::CreateDirectoryW(directory.c_str(), &attributes))
            return withHeldLock(directory);
        if (::GetLastError() != ERROR_ALREADY_EXISTS)
            return {};
    }
    return {};
}

int removeAbandonedPrivateTemporaryDirectories() {
    const std::filesystem::path base = userTemporaryDirectory();
    std::vector<unsigned char> user = currentUserSid();
    if (base.empty() || user.empty())
        return 0;
    int removed = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(base, error)) {
        if (hasScratchName(entry.path().filename().wstring()) &&
            removeWhenAbandoned(entry.path(), user))
            ++removed;
    }
    return removed;
}

void SingleInstanceLock::letGo() noexcept {
    if (held_ != noLock)
        ::CloseHandle(reinterpret_cast<HANDLE>(held_));
    held_ = noLock;
}

InstanceClaim SingleInstanceLock::claim(std::string_view executablePath) {
    wchar_t name[48];
    std::swprintf(name, 48, L"Local\\Zolvaro-%016llx",
                  static_cast<unsigned long long>(pathHash(executablePath)));
    const HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name);
    const DWORD error = ::GetLastError();
    if (mutex == nullptr)
        return error == ERROR_ACCESS_DENIED ? InstanceClaim::HeldElsewhere
                                            : InstanceClaim::LockUnavailable;
    if (error == ERROR_ALREADY_EXISTS) {
        ::CloseHandle(mutex);
        return InstanceClaim::HeldElsewhere;
    }
    letGo();
    held_ = reinterpret_cast<std::intptr_t>(mutex);
    return InstanceClaim::Acquired;
}

} // namespace zolvaro
