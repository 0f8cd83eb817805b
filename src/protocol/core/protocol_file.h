// Where a filled protocol is written: the folder "STD" beside the test
// executable, one new numbered file per session; when that cannot be
// written, the user's own results folder.
//
// A protocol never replaces an existing file, except when all 99 numbers of a
// user's name are taken (then number 99 is written again), and it appears
// whole: the text is written into a new file beside and then given its name.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace zolvaro {

// The folder of the protocols inside the program's directory.
inline constexpr std::string_view protocolFolderName = "STD";

// The highest number a protocol file name takes.
inline constexpr int lastProtocolNumber = 99;

// The file name (Windows-1251) of the protocol number `number` of a user:
// the trimmed name with every byte that cannot stand in a Windows file name
// (control bytes, < > : " / \ | ? *) replaced by "_", then "_", the number
// in decimal and ".rtf". A name that is empty, "." or ".." after the
// replacement is written "_". A name so long that the file name would exceed
// 255 bytes in the file system's encoding is cut at the end.
// Precondition: 1 <= number <= lastProtocolNumber.
std::string protocolFileName(std::string_view userName, int number);

// The outcome of writeProtocolFile: 0 for success, otherwise the step that
// failed.
enum ProtocolFileFailure : int {
    protocolFileWritten = 0,
    // The folder "STD" neither exists nor can be created.
    protocolFolderFailed = 1,
    // The new file beside could not be created or written.
    protocolContentFailed = 2,
    // The new file could not be given a protocol file name.
    protocolNameFailed = 3,
};

struct ProtocolFileResult {
    ProtocolFileFailure failure = protocolFileWritten;
    // The protocol file written; empty on failure.
    std::filesystem::path file;
};

// Writes `content` byte for byte as the user's next protocol in the folder
// "STD" of `programDirectory` (a Windows-1251 path text such as PATHAPP),
// creating the folder when needed: the first of
// the numbers 1 to 99 whose file does not exist is taken, and when all exist
// number 99 is replaced. A file that another program creates meanwhile under
// the chosen name is never replaced; the next number is taken then. On
// failure no protocol file is created or changed and nothing is left behind.
ProtocolFileResult writeProtocolFile(std::string_view programDirectory, std::string_view userName,
                                     std::string_view content);

// The user's own folder for the results of the test `FILESTARTFULL` (a
// Windows-1251 path text) that cannot be written beside it:
// <home>/Zolvaro/STD/<test name>, the home folder being userHomeFolder()
// (storage/file.h) and the test name the executable's file name without its
// extension. Nothing when the home folder is unknown or the path names no
// file. The folder is not created here.
std::optional<std::filesystem::path> fallbackResultsFolder(std::string_view FILESTARTFULL);

// writeProtocolFile into `folder` itself, which is created with its parents
// when missing; protocolFolderFailed when it cannot be.
ProtocolFileResult writeProtocolFileInto(const std::filesystem::path& folder,
                                         std::string_view userName, std::string_view content);

} // namespace zolvaro
