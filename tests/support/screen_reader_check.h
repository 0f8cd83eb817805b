// What a screen reader would stumble on in a window: an object it reads with
// no name, a name with blanks around it or in English, a name it reads twice
// (two objects of one role and name), and a window or control with no role a
// reader names. Names are Windows-1251; a name needs a
// Cyrillic letter unless it is one of the few Latin ones the program has
// (the product's name, the office suites').
#pragma once

#include "support/toolkit_testing.h"

#include <algorithm>
#include <string>
#include <vector>

namespace zolvaro::testing {

inline bool hasCyrillicLetter(const std::string& text) {
    return std::any_of(text.begin(), text.end(), [](char byte) {
        const auto code = static_cast<unsigned char>(byte);
        return code >= 0xC0 || code == 0xA8 || code == 0xB8;
    });
}

// One line per stumbling block, "CONTROL (ROLE): WHAT"; empty when a reader
// finds every object of the window named in Russian.
inline std::vector<std::string> screenReaderStumbles(const std::string& window) {
    static const std::vector<std::string> latinNames = {"Zolvaro-QX", "MicroSoft Office",
                                                        "OpenOffice.org"};
    std::vector<std::string> stumbles;
    std::vector<std::string> read;
    const std::vector<AccessibleFacts> tree = accessibleTree(window);
    for (std::size_t at = 0; at < tree.size(); ++at) {
        const AccessibleFacts& object = tree[at];
        if (object.hidden)
            continue;
        const std::string where =
            (object.control.empty() ? window : object.control) + " (" + object.role + "): ";
        if (at == 0 && object.role != "window" && object.role != "dialog")
            stumbles.push_back(where + "a window that is no window");
        if (object.role == "other")
            stumbles.push_back(where + "no role a reader names");
        if (object.name.empty()) {
            stumbles.push_back(where + "no name");
            continue;
        }
        const std::string said = object.role + ": " + object.name;
        if (std::find(read.begin(), read.end(), said) != read.end())
            stumbles.push_back(where + "read twice: \"" + object.name + "\"");
        read.push_back(said);
        if (object.name.front() == ' ' || object.name.back() == ' ')
            stumbles.push_back(where + "blanks around \"" + object.name + "\"");
        if (!hasCyrillicLetter(object.name) &&
            std::find(latinNames.begin(), latinNames.end(), object.name) == latinNames.end())
            stumbles.push_back(where + "not Russian: \"" + object.name + "\"");
    }
    return stumbles;
}

} // namespace zolvaro::testing
