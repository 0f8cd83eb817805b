// An XML document read whole into a small tree of elements and text, through
// Qt's stream reader; the plain-C++ face of it, so that the document readers
// of the creator need not know Qt.
//
// The documents read are hostile until proven otherwise: a document type
// declaration (and with it every entity of one, the billion laughs among them)
// is refused outright, as neither .docx nor .odt parts carry one; nesting and
// the number of nodes are capped. Names are resolved against their name
// spaces, so that a prefix chosen by the writer does not matter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

struct XmlAttribute {
    std::string space; // the name space URI; empty for an unprefixed attribute
    std::string name;  // the local name
    std::string value; // UTF-8
};

// An element, or a text node (empty `name`, its characters in `text`).
struct XmlNode {
    std::string space;
    std::string name;
    std::string text;
    std::vector<XmlAttribute> attributes;
    std::vector<XmlNode> children;

    bool isText() const { return name.empty(); }
    bool is(std::string_view elementSpace, std::string_view localName) const {
        return name == localName && space == elementSpace;
    }
    // The value of an attribute, or nullptr when it has none.
    const std::string* attribute(std::string_view attributeSpace, std::string_view localName) const;
    // The first child element of that name, or nullptr.
    const XmlNode* child(std::string_view elementSpace, std::string_view localName) const;
};

struct XmlLimits {
    int depth = 200;
    // A 120-question test is some ten thousand; a million costs some 200 MB.
    std::size_t nodes = 1'000'000;
};

struct XmlParse {
    XmlNode root;      // the document element when `error` is empty
    std::string error; // why the text is no usable XML (UTF-8, for developers)
    bool succeeded() const { return error.empty(); }
};

// Reads `document` (XML in any encoding its declaration names; UTF-8 without
// one). Fails for broken XML, a document type declaration, an undeclared
// entity, nesting deeper than limits.depth or more nodes than limits.nodes.
XmlParse parseXml(std::string_view document, const XmlLimits& limits = {});

} // namespace zolvaro
