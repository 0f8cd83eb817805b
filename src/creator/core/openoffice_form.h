// LibreOffice's HTML in the form that OpenOffice.org wrote.
//
// The clean-up of converted documents expects the HTML of the older suite:
// Windows-1251 text, CR LF line breaks and element and attribute names in
// capitals ("<P LANG="en-US">", "</SPAN>", "</HEAD>"). LibreOffice writes UTF-8,
// LF line breaks and names in small letters. This is the one step between the
// two forms; the conversion hands LibreOffice's file through it before the
// clean-up list runs.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// `html` (UTF-8, as LibreOffice writes it) in the older suite's form:
// - element names of start and end tags and attribute names in capital Latin
//   letters; attribute values, text, comments, declarations ("<!DOCTYPE ...>")
//   and the contents of "style" and "script" elements unchanged;
// - every LF that is not already behind a CR written as CR LF;
// - the whole in Windows-1251, characters outside that code page written as
//   numeric character references ("&#916;"), broken UTF-8 as "&#65533;".
// Never fails.
std::string openOfficeFormOf(std::string_view html);

} // namespace zolvaro
