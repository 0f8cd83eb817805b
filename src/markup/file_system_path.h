// File names between the program's Windows-1251 texts and the file system.
//
// Paths are texts like any other inside the program (a protocol's file name is
// made from a student's name), so they are Windows-1251 bytes. The file system
// wants its own encoding (UTF-8 on Linux). Every place that hands a path to
// the operating system converts it here, and every path read from the
// operating system comes back through here.
//
// A character of a real file name that Windows-1251 lacks is kept as its
// numeric character reference ("&#916;"), and such a reference turns back into
// the character on the way out, so a path read from the file system and given
// back to it names the same file. A byte of a Linux file name that is no part
// of any UTF-8 character (a name written in another encoding, as a stick
// from an older computer brings) is kept as the reference "&#56448;" to
// "&#56575;" (U+DC80 plus the byte less 0x80, a code point no well-formed
// name holds) and turns back into that byte: such names are taken as the
// system gives them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace zolvaro {

// The file-system path for a Windows-1251 path text.
std::filesystem::path toFileSystemPath(std::string_view windows1251Path);

// The Windows-1251 text of a file-system path.
std::string fromFileSystemPath(const std::filesystem::path& path);

// The separator that the program's own path texts put between their parts:
// "\" on Windows, "/" elsewhere, so that a path the user is shown reads as
// the system writes it. (Both systems' file calls take "/" as well.)
constexpr char pathSeparator = static_cast<char>(std::filesystem::path::preferred_separator);

// The Windows-1251 text of a directory's path ending with the separator, the
// form in which the program keeps its folders (PATHAPP, PATHRESULT, ...). A
// separator already at the end (either one) is kept; an empty path gives the
// empty text, which names the current directory when a file name follows.
std::string directoryText(const std::filesystem::path& directory);

} // namespace zolvaro
