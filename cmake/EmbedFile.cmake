# Writes a C++ file that holds a file's bytes as an array, for a program that
# must carry the file inside itself (Qt's Russian translation in the
# self-contained builds). Run as a script:
#   cmake -DINPUT=file -DOUTPUT=file.cpp -DNAME=identifier -P EmbedFile.cmake
# The C++ file defines, in namespace zolvaro::detail,
#   extern const unsigned char NAME[];  extern const std::size_t NAME_size;
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
# Lines of 16 bytes (80 characters), so that the file stays readable.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){16})" "\\1\n" bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}" "// Generated from ${source} by cmake/EmbedFile.cmake; do not edit.
#include <cstddef>

namespace zolvaro::detail {

extern const unsigned char ${NAME}[];
extern const std::size_t ${NAME}_size;
const unsigned char ${NAME}[] = {
${bytes}
};
const std::size_t ${NAME}_size = ${size};

} // namespace zolvaro::detail
")
