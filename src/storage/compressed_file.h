// The compressed file: a 4-byte little-endian header with the size of the
// original file, then the LZSS stream of its bytes (lzss.h); there is no raw
// form. Used for the members of image bundles made with compression.
//
// Both operations stream through buffers of 8192 bytes in each direction and
// never hold a whole file in memory.
#pragma once

#include <string>

namespace zolvaro {

// Writes the compressed form of the file `sourcePath` to `destinationPath`
// (created or emptied). False when a path is empty, a file cannot be opened or
// created, a read or write fails, the source is too large for the header
// (4 GiB or more) or it changed size while it was read.
bool COMPRESSFILE(const std::string& sourcePath, const std::string& destinationPath);

// Writes the expansion of the compressed file `sourcePath` to `destinationPath`
// (created or emptied): the header is skipped unread and the whole rest of the
// source is decoded; a source of 4 bytes or fewer gives an empty file. False
// when a path is empty, a file cannot be opened or created, or a read or write
// fails.
bool EXPANDFILE(const std::string& sourcePath, const std::string& destinationPath);

} // namespace zolvaro
