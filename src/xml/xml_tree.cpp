// The tree built from QXmlStreamReader's tokens.
#include "xml/xml_tree.h"

#include <QByteArray>
#include <QXmlStreamReader>

namespace zolvaro {

// Builds a tree of nodes from the stream reader's tokens and searches it by name and name space.
// parseXml keeps a stack of the open elements: a start tag adds a node below the top one and
// pushes it, an end tag pops it, and text becomes a nameless child of the top one. The first error
// ends the reading. Lookups return pointers into the tree, which hold while the node searched
// lives and its lists stay unchanged.
const std::string* XmlNode::attribute(std::string_view attributeSpace,
                                      std::string_view localName) const {
    for (const XmlAttribute& attribute : attributes) {
        if (attribute.name == localName && attribute.space == attributeSpace)
            return &attribute.value;
    }
    return nullptr;
}

const XmlNode* XmlNode::child(std::string_view elementSpace, std::string_view localName) const {
    for (const XmlNode& node : children) {
        if (node.is(elementSpace, localName))
            return &node;
    }
    return nullptr;
}

XmlParse parseXml(std::string_view document, const XmlLimits& limits) {
    XmlParse parse;
    // Wraps the caller's characters without copying them; they need to last just until this call
    // returns.
    const QByteArray bytes =
        QByteArray::fromRawData(document.data(), static_cast<qsizetype>(document.size()));
    QXmlStreamReader reader(bytes);
    // These pointers stay valid although the child vectors reallocate: new nodes go just into the
    // children of the top element, and all of those are already closed.
    std::vector<XmlNode*> open;
    std::size_t nodes = 0;
    bool rootSeen = false;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::DTD || token == QXmlStreamReader::EntityReference) {
            parse.error = "document type declarations and entities are not accepted";
            break;
        }
        if (token == QXmlStreamReader::StartElement || token == QXmlStreamReader::Characters) {
            // The limit itself is allowed: with 3, the fourth node fails. Text outside the root
            // counts too, though it makes no node.
            if (++nodes > limits.nodes) {
                parse.error = "too many nodes";
                break;
            }
        }
        if (token == QXmlStreamReader::StartElement) {
            // Tested before the push: a depth of 2 admits the root and its children, not
            // grandchildren.
            if (static_cast<int>(open.size()) >= limits.depth) {
                parse.error = "nested too deeply";
                break;
            }
            XmlNode* node = nullptr;
            if (open.empty()) {
                if (rootSeen) {
                    parse.error = "a second document element";
                    break;
                }
                rootSeen = true;
                node = &parse.root;
            } else {
                node = &open.back()->children.emplace_back();
            }
            node->space = reader.namespaceUri().toString().toStdString();
            node->name = reader.name().toString().toStdString();
            for (const QXmlStreamAttribute& attribute : reader.attributes()) {
                node->attributes.push_back({attribute.namespaceUri().toString().toStdString(),
                                            attribute.name().toString().toStdString(),
                                            attribute.value().toString().toStdString()});
            }
            open.push_back(node);
        } else if (token == QXmlStreamReader::EndElement) {
            if (!open.empty())
                open.pop_back();
        } else if (token == QXmlStreamReader::Characters && !open.empty()) {
            // Text is not merged across elements: <p>a<b/>c</p> gives p three children.
            XmlNode& text = open.back()->children.emplace_back();
            text.text = reader.text().toString().toStdString();
        }
    }
    // Broken XML ends the loop through atEnd, so its message is fetched here; an error set above
    // takes precedence.
    if (parse.error.empty() && reader.hasError())
        parse.error = reader.errorString().toStdString();
    if (parse.error.empty() && !rootSeen)
        parse.error = "no document element";
    // Drops the half-built tree, so that a failed parse has an empty root.
    if (!parse.error.empty())
        parse.root = {};
    return parse;
}

} // namespace zolvaro
