// Child processes through CreateProcessW, each in a job object of its own; see
// child_process.h.
#include "office/child_process.h"
#include "office/child_waiting.h"
#include "system/windows_text.h"

#include <algorithm>
#include <cassert>
#include <cwchar>
#include <memory>
#include <windows.h>

namespace zolvaro {

namespace {

using detail::environmentVariableValue;
using detail::wideText;

struct HandleCloser {
    void operator()(HANDLE handle) const {
        if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};
using OwnedHandle = std::unique_ptr<void, HandleCloser>;

bool equalIgnoringCase(std::wstring_view first, std::wstring_view second) {
    return ::CompareStringOrdinal(first.data(), static_cast<int>(first.size()), second.data(),
                                  static_cast<int>(second.size()), TRUE) == CSTR_EQUAL;
}

// Whether a path names a program that CreateProcessW starts by itself: a
// regular file ending in ".exe" or ".com".
bool isRunnableFile(const std::filesystem::path& path) {
    const std::wstring extension = path.extension().wstring();
    if (!equalIgnoringCase(extension, L".exe") && !equalIgnoringCase(extension, L".com"))
        return false;
    const DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// The entries of a ";"-separated list, surrounding quotes taken off, empty
// entries dropped.
std::vector<std::wstring> listEntries(std::wstring_view list) {
    std::vector<std::wstring> entries;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t end = std::min(list.find(L';', start), list.size());
        std::wstring entry(list.substr(start, end - start));
        std::erase(entry, L'"');
        if (!entry.empty())
            entries.push_back(entry);
        start = end + 1;
    }
    return entries;
}

// The first runnable file that `base` stands for: itself when it has an
// extension, else `base` with each extension of %PATHEXT% in turn.
std::filesystem::path runnableFileFor(const std::filesystem::path& base) {
    if (base.has_extension())
        return isRunnableFile(base) ? base : std::filesystem::path();
    const std::wstring fromEnvironment = environmentVariableValue(L"PATHEXT");
    for (const std::wstring& extension :
         listEntries(fromEnvironment.empty() ? L".COM;.EXE" : fromEnvironment)) {
        std::filesystem::path candidate = base;
        candidate += extension;
        if (isRunnableFile(candidate))
            return candidate;
    }
    return {};
}

// One argument as the C runtime's command-line parser reads it back: as it is
// when it holds no blank, tab, newline or quote; else in quotes, with the
// backslashes before a quote (or before the closing quote) doubled and each
// quote escaped by one more.
void appendQuotedArgument(std::wstring& commandLine, std::wstring_view argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
        commandLine += argument;
        return;
    }
    commandLine += L'"';
    std::size_t backslashes = 0;
    for (const wchar_t character : argument) {
        if (character == L'\\') {
            ++backslashes;
            continue;
        }
        if (character == L'"')
            commandLine.append(backslashes * 2 + 1, L'\\');
        else
            commandLine.append(backslashes, L'\\');
        backslashes = 0;
        commandLine += character;
    }
    commandLine.append(backslashes * 2, L'\\');
    commandLine += L'"';
}

// The program in quotes (argv[0] knows no escapes, and a path holds no
// quote), then each argument.
std::wstring commandLineFor(const std::filesystem::path& program,
                            const std::vector<std::string>& arguments) {
    std::wstring commandLine = L"\"" + program.wstring() + L"\"";
    for (const std::string& argument : arguments) {
        commandLine += L' ';
        appendQuotedArgument(commandLine, wideText(argument));
    }
    return commandLine;
}

// The name of a "NAME=value" entry; an entry such as "=C:=C:\dir" has the
// name "=C:".
std::wstring_view entryName(std::wstring_view entry) {
    return entry.substr(0, entry.find(L'=', 1));
}

// The calling process's environment with `changes` put in, as the sorted,
// doubly terminated block that CreateProcessW takes.
std::wstring environmentBlock(const std::vector<std::string>& changes) {
    std::vector<std::wstring> entries;
    for (const std::string& change : changes)
        entries.push_back(wideText(change));
    if (wchar_t* inherited = ::GetEnvironmentStringsW()) {
        for (const wchar_t* entry = inherited; *entry != L'\0'; entry += std::wcslen(entry) + 1) {
            const bool replaced =
                std::any_of(entries.begin(), entries.begin() + changes.size(),
                            [entry](const std::wstring& change) {
                                return equalIgnoringCase(entryName(change), entryName(entry));
                            });
            if (!replaced)
                entries.emplace_back(entry);
        }
        ::FreeEnvironmentStringsW(inherited);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const auto& first, const auto& second) {
        const auto a = entryName(first), b = entryName(second);
        return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                      static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
    });
    std::wstring block;
    for (const std::wstring& entry : entries)
        block += entry + L'\0';
    return block + L'\0';
}

// An inheritable handle on a file: standard input from NUL, or the output
// file (created, truncated) or NUL for both outputs.
OwnedHandle openInheritable(const std::filesystem::path& file, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    return OwnedHandle(::CreateFileW(file.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     &inheritable, disposition, FILE_ATTRIBUTE_NORMAL, nullptr));
}

// A job whose processes all die when its last handle is closed.
OwnedHandle killOnCloseJob() {
    OwnedHandle job(::CreateJobObjectW(nullptr, nullptr));
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    if (job == nullptr || !::SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation,
                                                     &limits, sizeof limits))
        return nullptr;
    return job;
}

ChildOutcome outcomeOf(HANDLE process) {
    DWORD code = 0;
    if (!::GetExitCodeProcess(process, &code) || code >= 0xC0000000u)
        return {ChildEnding::Signalled, -1};
    return {ChildEnding::Exited, static_cast<int>(code)};
}

// The two standard handles the child inherits, and nothing else.
struct StandardHandles {
    OwnedHandle input;
    OwnedHandle output;
};

// Starts the program suspended, with only `handles` inherited, puts it into
// `job` and lets it run; the process handle, or null when it did not start.
OwnedHandle startInJob(const std::filesystem::path& program, std::wstring commandLine,
                       std::wstring environment, StandardHandles& handles, HANDLE job) {
    HANDLE inherited[] = {handles.input.get(), handles.output.get()};
    SIZE_T size = 0;
    ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    std::vector<unsigned char> attributeBuffer(size);
    auto* attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributeBuffer.data());
    if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &size))
        return nullptr;
    const std::unique_ptr<void, void (*)(void*)> attributeList(attributes, [](void* list) {
        ::DeleteProcThreadAttributeList(static_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list));
    });
    STARTUPINFOEXW startup{};
    startup.StartupInfo.cb = sizeof startup;
    startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    startup.StartupInfo.hStdInput = handles.input.get();
    startup.StartupInfo.hStdOutput = handles.output.get();
    startup.StartupInfo.hStdError = handles.output.get();
    startup.lpAttributeList = attributes;
    if (!::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                     sizeof inherited, nullptr, nullptr))
        return nullptr;
    const DWORD flags = CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT |
                        EXTENDED_STARTUPINFO_PRESENT;
    PROCESS_INFORMATION started{};
    if (!::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, flags,
                          environment.data(), nullptr, &startup.StartupInfo, &started))
        return nullptr;
    OwnedHandle process(started.hProcess);
    const OwnedHandle thread(started.hThread);
    if (!::AssignProcessToJobObject(job, started.hProcess)) {
        ::TerminateProcess(started.hProcess, 1);
        return nullptr;
    }
    ::ResumeThread(started.hThread);
    return process;
}

} // namespace

std::filesystem::path findExecutableProgram(std::string_view name) {
    if (name.empty())
        return {};
    const std::filesystem::path asGiven(wideText(name));
    if (name.find_first_of("\\/:") != std::string_view::npos)
        return runnableFileFor(asGiven);
    for (const std::wstring& directory : listEntries(environmentVariableValue(L"PATH"))) {
        if (std::filesystem::path found = runnableFileFor(directory / asGiven); !found.empty())
            return found;
    }
    return {};
}

ChildOutcome runChildProcess(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const ChildRunOptions& options) {
    assert(!program.empty());
    assert(options.progressInterval.count() > 0);
    if (!isRunnableFile(program))
        return {};
    StandardHandles handles{
        openInheritable(L"NUL", GENERIC_READ, OPEN_EXISTING),
        options.outputFile.empty()
            ? openInheritable(L"NUL", GENERIC_WRITE, OPEN_EXISTING)
            : openInheritable(options.outputFile, GENERIC_WRITE, CREATE_ALWAYS)};
    const OwnedHandle job = killOnCloseJob();
    if (handles.input.get() == INVALID_HANDLE_VALUE ||
        handles.output.get() == INVALID_HANDLE_VALUE || job == nullptr)
        return {};
    const OwnedHandle process =
        startInJob(program, commandLineFor(program, arguments),
                   environmentBlock(options.environment), handles, job.get());
    if (process == nullptr)
        return {};
    handles = {}; // the child has its own copies; ours would hold the output file open
    const auto lookAtChild =
        [&process](std::chrono::milliseconds patience) -> std::optional<ChildOutcome> {
        if (::WaitForSingleObject(process.get(), static_cast<DWORD>(patience.count())) !=
            WAIT_OBJECT_0)
            return std::nullopt;
        return outcomeOf(process.get());
    };
    const auto killJob = [&process, &job] {
        ::TerminateJobObject(job.get(), 1);
        ::WaitForSingleObject(process.get(), INFINITE);
    };
    return detail::waitForChildEnding(options, lookAtChild, killJob);
}

} // namespace zolvaro
