// Packaging: the test executable is a copy of the master executable carrying
// the compressed test text, the compressed protocol template and the image
// bundle as resources (storage/test_package.h).
#pragma once

#include "creator/build/build_front_end.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace zolvaro {

// The largest size measure of a test that is packed.
inline constexpr std::int64_t largestTestSize = 980000;

// Where a test is packed from and to. Paths end with the separator where
// they are directories.
struct PackagingPlaces {
    std::string masterExecutable; // the file copied: the running creator, FILESTARTFULL
    std::string CFILETEST;        // its file name gives the output name
    std::string PATHRESULT;       // the output directory, holding the image bundle file
    std::string PATHTMP;          // the conversion's working directory
};

// The output file for a document: PATHRESULT + the document's file name (after
// its last "\" or "/") cut before its last "." and trimmed, + ".exe"; when
// that exists, the first of base + "_1" to base + "_99" + ".exe" that does
// not; when all exist, the one with "_99" (overwritten).
std::string outputExecutablePath(std::string_view CFILETEST, std::string_view PATHRESULT);

// The size measure: both text lengths plus the bundle file's size, or minus
// one when there is no such file.
std::int64_t testSizeMeasure(std::string_view testText, std::string_view templateText,
                             const std::string& bundlePath);

enum class PackagingOutcome {
    Packed,         // written with all three resources
    ResourceFailed, // a resource could not be stored; no executable is left
    TooLarge,       // refused by the size limit; nothing written
    CopyFailed,     // the master cannot be read or no file can be made beside the output
};

struct PackagingResult {
    PackagingOutcome outcome = PackagingOutcome::CopyFailed;
    std::string executablePath; // the output file, also when it was not written
};

// CREATEEXE: refuses a test above the size limit ("Размер теста слишком
// большой!"); writes the output file once (packExecutable of
// storage/resource_store.h): the master executable's bytes with "TEST" and
// "PROT" of type "TDATA" (COMPRESSTEXT of the texts) and "IMGTEST" of type
// "IMG" (the bundle file), byte for byte what storing them into a copy of the
// master makes. A master that cannot be read, or an output folder where no
// file can be made, is shown with the path and nothing is stored; a failure
// of each resource is shown in that order as a stop box titled with the
// resource's name and its own step code. Shows "Исполняемый файл создан!"
// and the path, or after a failed store removes the output file and shows
// "Исполняемый файл не создан!" and the path; deletes the bundle file and
// removes PATHTMP "tw.files" when it is empty.
PackagingResult CREATEEXE(const PackagingPlaces& places, std::string_view testText,
                          std::string_view templateText, BuildFrontEnd& frontEnd);

} // namespace zolvaro
