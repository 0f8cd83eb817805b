// The clean-up lists for the HTML that the office suites write.
//
// Word and OpenOffice.org each fill a converted document with markup of their
// own that would get in the way of the bracketed tags (language attributes,
// comments, empty elements of their own name space, spans of the spelling
// checker) and write picture references relative to their picture folder. Each
// suite has its list of removals and rewrites, applied to the body of the
// converted document, that is to everything behind the end of its HTML head.
// Both lists work on the whole text and cannot fail.
#pragma once

#include <string>
#include <string_view>

namespace zolvaro {

// The body of a document Word converted: everything behind the first
// "</head>". A document without that text loses its first 7 bytes.
std::string bodyOfWordHtml(std::string_view html);

// The body of a document OpenOffice.org converted: everything behind the first
// "</HEAD>" (that suite writes its element names in capitals). A document
// without that text loses its first 7 bytes.
std::string bodyOfOpenOfficeHtml(std::string_view html);

// `body` after Word's clean-up list: comments (with the drawing sections Word
// writes as comments) and the conditional markers around them removed, the
// English language attributes, the "o:p" elements and the grammar checker's
// class removed, and every picture reference into "tw.files/" made a bare file
// name.
std::string cleanedWordHtml(std::string_view body);

// `body` after OpenOffice.org's clean-up list: English language attributes and
// every closing span removed, pairs of blanks written as non-breaking spaces,
// the parent-folder step of picture references removed, TABs made blanks, and
// every "<P" given the paragraph class "MsoNormal" that the runner's pages style.
std::string cleanedOpenOfficeHtml(std::string_view body);

} // namespace zolvaro
