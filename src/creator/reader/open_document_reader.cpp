// The reader of .odt documents (OpenDocument text): content.xml walked in
// document order, its styles resolved through the automatic styles of the
// content and the named styles of styles.xml, each with its parent chain.
#include "creator/reader/document_reader_parts.h"
#include "markup/windows1251.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zolvaro::reading {

namespace {

// Elements and attributes are matched by namespace URI and local name, so the prefixes a document
// binds to these URIs do not matter. Each string has to equal the URI used in the file exactly,
// since the lookups below compare against it.
constexpr std::string_view officeSpace = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view styleSpace = "urn:oasis:names:tc:opendocument:xmlns:style:1.0";
constexpr std::string_view textSpace = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view tableSpace = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view drawSpace = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view foSpace = "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0";
constexpr std::string_view svgSpace = "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0";
constexpr std::string_view linkSpace = "http://www.w3.org/1999/xlink";
constexpr std::string_view mathSpace = "http://www.w3.org/1998/Math/MathML";

// Bounds the expansion of repeat attributes. repetition() refuses a larger count, and rows() uses
// the same number for its running total, ten times as high while it writes the cells of a row.
// Without it a few bytes of XML could ask for millions of cells.
constexpr int largestRepetition = 10000;

// Converts points at 72 to the inch into CSS pixels at 96 to the inch and rounds: 72pt gives 96,
// 10pt is 13.33 and gives 13. A null pointer, which means the attribute is absent, gives 0, so
// callers pass the result of attribute() straight in.
int pixelsOf(const std::string* length) {
    return length ? static_cast<int>(std::lround(pointsOfLength(*length) * 96.0 / 72.0)) : 0;
}

// "0.5pt solid #000000" with its width in pixels, as the suite writes it.
std::string cssBorder(const std::string& border) {
    if (border.empty() || border == "none")
        return "none";
    // Just the first word is converted; the rest is kept with its leading blank, so the line style
    // and colour pass through unchanged. Without a blank the whole string is the width, and a
    // solid black line is assumed.
    const std::size_t blank = border.find(' ');
    const double points = pointsOfLength(border.substr(0, blank));
    // Taking off 0.34 makes a fraction round up only from about 0.84: 1.25pt is 1.67 pixels, less
    // 0.34 is 1.33, so 1px, while 1.5pt is 2 less 0.34, so 2px. A 0.5pt line would round to 0 and
    // is lifted to 1, so that a border which is present stays visible.
    const int pixels = std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0 - 0.34)));
    return std::to_string(pixels) + "px" +
           (blank == std::string::npos ? std::string(" solid #000000") : border.substr(blank));
}

// Reads a repeat or span count. A missing attribute means 1, and zero, a negative number or text
// without digits is raised to 1, so the element is still written once. The limit is tested before
// that, and a larger count ends the whole reading.
int repetition(const XmlNode& node, std::string_view space, std::string_view name) {
    const std::string* value = node.attribute(space, name);
    const int count = value ? std::atoi(value->c_str()) : 1;
    if (count > largestRepetition)
        throw Refused{"таблица документа слишком велика"_cp1251};
    return std::max(count, 1);
}

// Reads one document per object. The two parsed trees are kept as members because the style maps
// hold bare pointers into them; the maps are filled first, then the body is walked once and
// written to html_ as it is met. Text formats are resolved on the way down and handed from method
// to method by value.
class OpenDocumentReader {
public:
    explicit OpenDocumentReader(ZipArchive& archive) : archive_(archive) {}

    ReadDocument read() {
        content_ = memberXml(archive_, "content.xml");
        if (archive_.contains("styles.xml"))
            styles_ = memberXml(archive_, "styles.xml");
        // The order matters: entries of the content overwrite entries of styles.xml that share a
        // key, so the content has the last word. It also means the second call computes the
        // baseline with both parts loaded.
        collectStyles(styles_.root);
        collectStyles(content_.root);
        const XmlNode* body = content_.root.child(officeSpace, "body");
        const XmlNode* text = body ? body->child(officeSpace, "text") : nullptr;
        // Two exceptions stop the reading. Declined names a kind of content this reader does not
        // take, followed by the pronoun that agrees with it in gender; Refused carries a full
        // message for damaged or oversized input.
        if (!text)
            throw Declined{"Документ не текстовый"_cp1251, "него"_cp1251};
        return readBody([&] { blocks(*text); }, html_, pictures_);
    }

private:
    // Indexes one part's fonts and styles. Only direct children of the root are looked at, which
    // is where the font declarations and both style groups stand. The maps keep addresses of
    // nodes, so the tree passed in must neither move nor change afterwards.
    void collectStyles(const XmlNode& root) {
        for (const XmlNode& group : root.children) {
            if (group.is(officeSpace, "font-face-decls")) {
                for (const XmlNode& face : group.children) {
                    const std::string* name = face.attribute(styleSpace, "name");
                    const std::string* family = face.attribute(svgSpace, "font-family");
                    if (name && family) {
                        std::string plain = *family;
                        // A family name with blanks may come wrapped in quotes, as in 'Times New
                        // Roman' with its apostrophes. The size test keeps a lone quote character
                        // from being cut as if it were a pair.
                        if (plain.size() >= 2 && (plain.front() == '\'' || plain.front() == '"'))
                            plain = plain.substr(1, plain.size() - 2);
                        faces_[*name] = plain;
                    }
                }
            }
            if (!group.is(officeSpace, "styles") && !group.is(officeSpace, "automatic-styles"))
                continue;
            for (const XmlNode& style : group.children) {
                const std::string* name = style.attribute(styleSpace, "name");
                const std::string* family = style.attribute(styleSpace, "family");
                // The family is part of the key because a paragraph style and a text style may
                // share a name: "paragraph:Standard" and "text:Standard" are separate entries.
                if (style.is(styleSpace, "style") && name && family)
                    stylesByName_[*family + ":" + *name] = &style;
                else if (style.is(textSpace, "list-style") && name)
                    listStyles_[*name] = &style;
                else if (style.is(styleSpace, "default-style") && family)
                    defaults_[*family] = &style;
            }
        }
        // Reset before it is rebuilt, because this runs once for each part and the formats of the
        // first pass would otherwise linger under the second.
        baseline_ = {};
        applyStyleChain("paragraph", "Standard", baseline_);
    }

    // Collects the styles to apply, from the most general to the most specific, so a caller that
    // applies them in turn lets each one override those before it. For a style B with parent A the
    // result is the family's default style, then A, then B.
    std::vector<const XmlNode*> chain(const std::string& family, const std::string& name) const {
        std::vector<const XmlNode*> links;
        std::string current = name;
        // The cap of 32 ends a chain whose parents form a loop. A parent name that is not in the
        // map ends it as well, and the links found so far are still used.
        while (!current.empty() && links.size() < 32) {
            const auto found = stylesByName_.find(family + ":" + current);
            if (found == stylesByName_.end())
                break;
            links.insert(links.begin(), found->second);
            const std::string* parent = found->second->attribute(styleSpace, "parent-style-name");
            current = parent ? *parent : "";
        }
        // The family default goes in front of everything, and it is added even when the named
        // style was not found, so an unknown name still gets the defaults.
        const auto fallback = defaults_.find(family);
        if (fallback != defaults_.end())
            links.insert(links.begin(), fallback->second);
        return links;
    }

    // Lays one set of text properties over a format. An attribute that is absent leaves the
    // inherited value as it is, which is what makes applying a chain link by link work. Null is
    // accepted because many styles have no text properties at all.
    void applyText(const XmlNode* properties, RunFormat& format) const {
        if (!properties)
            return;
        if (const std::string* value = properties->attribute(foSpace, "font-weight"))
            format.bold = *value == "bold" || std::atoi(value->c_str()) >= 600;
        if (const std::string* value = properties->attribute(foSpace, "font-style"))
            format.italic = *value == "italic" || *value == "oblique";
        if (const std::string* value = properties->attribute(styleSpace, "text-underline-style"))
            format.underline = *value != "none";
        if (const std::string* value = properties->attribute(styleSpace, "text-line-through-style"))
            format.strike = *value != "none";
        // The value is either a word or a signed percentage, optionally followed by a size. "super
        // 58%" and "33% 58%" both give superscript, "-33% 58%" gives subscript, and "0% 100%"
        // gives 0 and returns the text to the baseline.
        if (const std::string* value = properties->attribute(styleSpace, "text-position")) {
            const double shift = value->starts_with("super") ? 1
                                 : value->starts_with("sub") ? -1
                                                             : std::atof(value->c_str());
            format.vertical = shift > 0   ? VerticalPosition::Superscript
                              : shift < 0 ? VerticalPosition::Subscript
                                          : VerticalPosition::Baseline;
        }
        if (const std::string* value = properties->attribute(foSpace, "color"))
            format.colour = *value;
        // A percentage is relative to the parent's size and is not a length, so it is passed over
        // and the size inherited so far stays.
        if (const std::string* value = properties->attribute(foSpace, "font-size");
            value && !value->ends_with("%"))
            format.points = pointsOfLength(*value);
        // A font name refers to a declared face and is looked up in faces_; a name without a
        // declaration is used as it stands. The direct family is read only when no font name is
        // given.
        if (const std::string* value = properties->attribute(styleSpace, "font-name")) {
            const auto face = faces_.find(*value);
            format.face = face == faces_.end() ? *value : face->second;
        } else if (const std::string* family = properties->attribute(foSpace, "font-family")) {
            format.face = *family;
        }
    }

    void applyStyleChain(const std::string& family, const std::string& name,
                         RunFormat& format) const {
        for (const XmlNode* link : chain(family, name))
            applyText(link->child(styleSpace, "text-properties"), format);
    }

    // Text goes out through here, so that the resolved format is handed on together with the
    // baseline of the body text. The formats passed between the methods stay complete; writing a
    // reduced one into them would spoil the inheritance of nested spans.
    RunFormat written(const RunFormat& format) const { return writtenFormat(format, baseline_); }

    // --- blocks ---

    void blocks(const XmlNode& container) {
        for (const XmlNode& node : container.children) {
            // Blank text between block elements is only the layout of the XML, so it is skipped
            // here; the text of a paragraph is read in inlines().
            if (node.isText())
                continue;
            if (node.is(textSpace, "p") || node.is(textSpace, "h")) {
                paragraph(node);
            } else if (node.is(textSpace, "list")) {
                list(node, "", 0);
            } else if (node.is(tableSpace, "table")) {
                table(node);
            } else if (node.is(textSpace, "section") || node.is(textSpace, "index-body") ||
                       node.is(textSpace, "table-of-content") ||
                       node.is(textSpace, "alphabetical-index") ||
                       node.is(textSpace, "illustration-index") ||
                       node.is(textSpace, "user-index") || node.is(textSpace, "bibliography") ||
                       node.is(textSpace, "index-title")) {
                // Sections and indexes are transparent: their blocks are written as if they stood
                // directly in the container. An index keeps its shown lines in its index-body,
                // which comes back through the same branch.
                blocks(node);
            }
            // Declarations, forms and the record of tracked changes (which holds
            // the deleted text) are not on the page.
        }
    }

    // Writes a list and, by recursion, the lists inside its items. The level counts from 0 and may
    // reach 10, which matches the eleven counters kept for each list style; a deeper level would
    // index past the array.
    void list(const XmlNode& node, std::string styleName, int level) {
        if (level > 10)
            throw Refused{"списки документа вложены слишком глубоко"_cp1251};
        // A nested list often names no style of its own and then takes the one handed down from
        // the outer list, which defines the look of all levels.
        if (const std::string* own = node.attribute(textSpace, "style-name"))
            styleName = *own;
        ListKind kind = ListKind::Bulleted;
        std::string type;
        int start = 1;
        // Items already shown at each level of this list style: a list marked
        // to go on with the one before counts on from it.
        std::array<int, 11>& shown = itemsShown_[styleName];
        const std::string* continues = node.attribute(textSpace, "continue-numbering");
        // Only an outermost list that does not ask to continue starts afresh. Nested lists are
        // left out, since their counters are cleared at each item of the list around them.
        if (level == 0 && !(continues && *continues == "true") &&
            !node.attribute(textSpace, "continue-list"))
            shown.fill(0);
        const auto style = listStyles_.find(styleName);
        if (style != listStyles_.end()) {
            for (const XmlNode& levelStyle : style->second->children) {
                // The format numbers levels from 1 while this method counts from 0, hence the
                // added 1. The first matching entry decides, and with no match the list stays
                // bulleted and starts at 1.
                const std::string* number = levelStyle.attribute(textSpace, "level");
                if (!number || std::atoi(number->c_str()) != level + 1)
                    continue;
                if (levelStyle.is(textSpace, "list-level-style-number")) {
                    const std::string* format = levelStyle.attribute(styleSpace, "num-format");
                    // An empty number format means the level shows no number, so such a list stays
                    // bulleted even though its level is a number style.
                    if (format && !format->empty()) {
                        kind = ListKind::Ordered;
                        type = *format;
                    }
                    if (const std::string* first = levelStyle.attribute(textSpace, "start-value"))
                        start = std::atoi(first->c_str());
                }
                break;
            }
        }
        // The first number is the level's start value plus the items already shown: with a start
        // of 1 and three items before, a continued list opens at 4. It must be computed before the
        // loop below raises the counter.
        html_.beginList(kind, type, start + shown[static_cast<std::size_t>(level)]);
        for (const XmlNode& item : node.children) {
            if (!item.is(textSpace, "list-item") && !item.is(textSpace, "list-header"))
                continue;
            ++shown[static_cast<std::size_t>(level)];
            // Clears the deeper counters of the same style, so a list nested in the next item
            // counts from its own start again and does not go on from the one nested in this item.
            std::fill(shown.begin() + level + 1, shown.end(), 0);
            html_.beginListItem();
            for (const XmlNode& child : item.children) {
                if (child.is(textSpace, "p") || child.is(textSpace, "h"))
                    paragraph(child, true);
                else if (child.is(textSpace, "list"))
                    list(child, styleName, level + 1);
                else if (child.is(tableSpace, "table"))
                    table(child);
            }
            html_.endListItem();
        }
        html_.endList();
    }

    // Resolves the paragraph format through the style chain, then the text format through the same
    // chain, and leaves the content to inlines(). Inside a list item the caller passes inList.
    void paragraph(const XmlNode& node, bool inList = false) {
        const std::string* styleName = node.attribute(textSpace, "style-name");
        // A paragraph without a style name is treated as Standard, the same style the baseline is
        // built from.
        const std::string name = styleName ? *styleName : "Standard";
        ParagraphFormat format;
        for (const XmlNode* link : chain("paragraph", name)) {
            const XmlNode* properties = link->child(styleSpace, "paragraph-properties");
            if (!properties)
                continue;
            // A value that is present but not recognised, "start" among them, becomes left
            // alignment and so still overrides what a parent style set.
            if (const std::string* value = properties->attribute(foSpace, "text-align")) {
                format.alignment = *value == "center"                     ? Alignment::Centre
                                   : *value == "end" || *value == "right" ? Alignment::Right
                                   : *value == "justify"                  ? Alignment::Justify
                                                                          : Alignment::Left;
            }
            if (const std::string* value = properties->attribute(foSpace, "margin-left"))
                format.leftIndent = pointsOfLength(*value);
            if (const std::string* value = properties->attribute(foSpace, "margin-right"))
                format.rightIndent = pointsOfLength(*value);
            if (const std::string* value = properties->attribute(foSpace, "text-indent"))
                format.firstLine = pointsOfLength(*value);
            if (const std::string* value = properties->attribute(foSpace, "margin-top"))
                format.spaceBefore = pointsOfLength(*value);
            if (const std::string* value = properties->attribute(foSpace, "margin-bottom"))
                format.spaceAfter = pointsOfLength(*value);
        }
        // The list already indents its items, so the paragraph's own left indent and first line
        // would be added on top of it. The right indent and the spacing are kept.
        if (inList) {
            format.leftIndent = 0;
            format.firstLine = 0;
        }
        RunFormat base;
        applyStyleChain("paragraph", name, base);
        html_.beginParagraph(format);
        inlines(node, base);
        html_.endParagraph();
    }

    void inlines(const XmlNode& container, const RunFormat& base) {
        for (const XmlNode& node : container.children) {
            if (node.isText()) {
                // Runs of white space count as one blank, as the format says.
                std::string text;
                // Remembers whether the previous byte was a blank, so a line break followed by the
                // indentation of the XML yields a single blank. Wider gaps are stored by the
                // format as separate elements, handled further down.
                bool blank = false;
                for (const char byte : node.text) {
                    const bool isBlank =
                        byte == ' ' || byte == '\n' || byte == '\r' || byte == '\t';
                    if (isBlank && !blank)
                        text += ' ';
                    else if (!isBlank)
                        text += byte;
                    blank = isBlank;
                }
                html_.text(text, written(base));
                continue;
            }
            if (node.space == textSpace) {
                const std::string& name = node.name;
                if (name == "span") {
                    // A copy, so the span's changes end with the span: the text after it in this
                    // loop is written with base again, and a nested span builds on this format.
                    RunFormat format = base;
                    if (const std::string* style = node.attribute(textSpace, "style-name"))
                        applyStyleChain("text", *style, format);
                    inlines(node, format);
                } else if (name == "s") {
                    // One element stands for several blanks, with the number in its attribute and
                    // 1 when that is missing. At most 1000 are written: a count of 5 gives five
                    // blanks, 2000 gives 1000, and more than 10000 is refused by repetition().
                    html_.text(std::string(static_cast<std::size_t>(
                                               std::min(repetition(node, textSpace, "c"), 1000)),
                                           ' '),
                               written(base));
                } else if (name == "tab") {
                    html_.text("\t", written(base));
                } else if (name == "line-break") {
                    html_.lineBreak();
                } else if (name == "a") {
                    // A link without a target still has its text read, just without the link
                    // around it, so beginLink and endLink hang on the same test and stay paired.
                    const std::string* target = node.attribute(linkSpace, "href");
                    if (target)
                        html_.beginLink(*target);
                    inlines(node, base);
                    if (target)
                        html_.endLink();
                } else if (name == "note") {
                    throw Declined{"сноска"_cp1251, "неё"_cp1251};
                } else if (name == "tracked-changes" || name == "bookmark" ||
                           name == "bookmark-start" || name == "bookmark-end" ||
                           name == "reference-mark" || name == "reference-mark-start" ||
                           name == "reference-mark-end" || name == "change" ||
                           name == "change-start" || name == "change-end" ||
                           name == "soft-page-break" || name == "alphabetical-index-mark" ||
                           name == "toc-mark" || name == "sequence-ref") {
                    // Of the names tested in this branch, only this one has its text read; the
                    // others are dropped together with their content.
                    if (name == "sequence-ref")
                        inlines(node, base);
                } else {
                    // Fields and other text elements: their shown text.
                    inlines(node, base);
                }
            } else if (node.is(drawSpace, "frame")) {
                frame(node);
            } else if (node.is(drawSpace, "a")) {
                const std::string* target = node.attribute(linkSpace, "href");
                if (target)
                    html_.beginLink(*target);
                inlines(node, base);
                if (target)
                    html_.endLink();
            } else if (node.space == drawSpace) {
                shape(node);
            } else if (node.is(officeSpace, "annotation") ||
                       node.is(officeSpace, "annotation-end")) {
                continue;
            } else if (node.space == mathSpace) {
                throw Declined{"формула"_cp1251, "неё"_cp1251};
            }
        }
    }

    // A drawing shape: its paragraphs are read where it is anchored; one
    // without text cannot be drawn here.
    void shape(const XmlNode& node) {
        // A group has no text of its own, so each drawing element in it is treated as a shape. One
        // member without text is enough to decline the document.
        if (node.name == "g") {
            for (const XmlNode& member : node.children) {
                if (!member.isText() && member.space == drawSpace)
                    shape(member);
            }
            return;
        }
        if (node.child(textSpace, "p") || node.child(textSpace, "list"))
            textBox(node);
        else
            throw Declined{"фигура"_cp1251, "неё"_cp1251};
    }

    // The paragraphs of a text box or shape, each on a line of its own in the
    // paragraph that anchors it: so its text stays between the same tags as
    // its anchor, as the suite keeps it.
    void textBox(const XmlNode& box) {
        for (const XmlNode& node : box.children) {
            // A table cannot be written here, because the paragraph that anchors the box is still
            // open while its content is read.
            if (node.is(tableSpace, "table"))
                throw Declined{"таблица в надписи"_cp1251, "неё"_cp1251};
            if (node.is(textSpace, "list")) {
                // Items are read like boxes, which also covers lists nested in them. No list is
                // opened in the output, so their paragraphs come out as plain lines without
                // markers.
                for (const XmlNode& item : node.children)
                    textBox(item);
                continue;
            }
            if (!node.is(textSpace, "p") && !node.is(textSpace, "h"))
                continue;
            const std::string* style = node.attribute(textSpace, "style-name");
            // Starts from an empty format and not from the anchor's, so the text of the box
            // depends on its own paragraph styles alone.
            RunFormat base;
            applyStyleChain("paragraph", style ? *style : "Standard", base);
            html_.pageBreak();
            inlines(node, base);
            html_.pageBreak();
        }
    }

    // Names the embedded object for the message of the refusal. An object stored as a document of
    // its own is opened to tell a formula from a chart; an object without such a member, or of
    // another kind, gets the general name.
    std::string objectKind(const XmlNode& object) {
        const std::string* target = object.attribute(linkSpace, "href");
        if (object.is(drawSpace, "object") && target) {
            std::string folder = *target;
            // The reference points to a folder in the archive: "./Object 1" becomes "Object 1",
            // and its "Object 1/content.xml" is then looked up from the archive's root.
            if (folder.starts_with("./"))
                folder = folder.substr(2);
            const auto member = resolvedMemberName("", folder + "/content.xml");
            if (member && archive_.contains(*member)) {
                const XmlParse parse = memberXml(archive_, *member);
                const XmlNode* body = parse.root.child(officeSpace, "body");
                if (parse.root.is(mathSpace, "math") || parse.root.child(mathSpace, "math") ||
                    (body && body->child(officeSpace, "formula")))
                    return "формула"_cp1251;
                if (body && body->child(officeSpace, "chart"))
                    return "диаграмма"_cp1251;
            }
        }
        return "внедрённый объект"_cp1251;
    }

    void frame(const XmlNode& node) {
        const std::string* anchor = node.attribute(textSpace, "anchor-type");
        const PicturePlacement placement =
            anchor && *anchor == "as-char" ? PicturePlacement::Inline : PicturePlacement::Anchored;
        // Objects are looked for in all children before any picture is taken, because a frame with
        // an object usually carries a substitute image too. Taking the first usable child would
        // put that image in the text and hide that there was an object.
        for (const XmlNode& child : node.children) {
            if (child.is(drawSpace, "object") || child.is(drawSpace, "object-ole")) {
                const std::string kind = objectKind(child);
                throw Declined{kind,
                               kind == "внедрённый объект"_cp1251 ? "него"_cp1251 : "неё"_cp1251};
            }
        }
        for (const XmlNode& child : node.children) {
            if (child.is(drawSpace, "image")) {
                const std::string* target = child.attribute(linkSpace, "href");
                // A target with a scheme lies outside the archive and is not fetched, so the
                // document is declined. Other targets are resolved from the archive's root, and
                // one that leads out of it is refused.
                if (!target || target->find("://") != std::string::npos)
                    throw Declined{"рисунок по ссылке"_cp1251, "него"_cp1251};
                const auto member = resolvedMemberName("", *target);
                if (!member)
                    throw Refused{"в архиве документа есть путь за его пределы"_cp1251};
                // Too large a picture is tested first because it has a message of its own; any
                // other fault is reported as damage, with the member's name.
                ZipMember picture = archive_.read(*member);
                if (picture.fault == ZipFault::TooLarge)
                    throw Refused{
                        "рисунок документа распаковывается в слишком большой объём"_cp1251};
                if (picture.fault != ZipFault::None)
                    throw Refused{"документ повреждён: не читается рисунок "_cp1251 + *member};
                const std::string file = pictures_.add(std::move(picture.bytes));
                html_.picture(file, pixelsOf(node.attribute(svgSpace, "width")),
                              pixelsOf(node.attribute(svgSpace, "height")), placement);
                // The first image or text box settles the frame. The format lets a frame hold
                // several renderings of the same content, and reading on would show it twice.
                return;
            }
            if (child.is(drawSpace, "text-box")) {
                textBox(child);
                return;
            }
        }
    }

    // --- tables ---

    std::string cellBorders(const std::string* styleName) const {
        // Builds the CSS borders of a cell from its style chain. A cell without a style gives an
        // empty string, and so does a chain that sets no border.
        if (!styleName)
            return {};
        std::map<std::string, std::string> sides;
        for (const XmlNode* link : chain("table-cell", *styleName)) {
            const XmlNode* properties = link->child(styleSpace, "table-cell-properties");
            if (!properties)
                continue;
            // Within one style the shorthand is applied before the single sides, so a side can
            // differ from it. Across the chain a later style's shorthand replaces all four sides,
            // including one that a parent had set singly.
            if (const std::string* all = properties->attribute(foSpace, "border")) {
                for (const char* side : {"top", "bottom", "left", "right"})
                    sides[side] = *all;
            }
            for (const char* side : {"top", "bottom", "left", "right"}) {
                if (const std::string* value =
                        properties->attribute(foSpace, std::string("border-") + side))
                    sides[side] = *value;
            }
        }
        std::string css;
        for (const char* side : {"top", "bottom", "left", "right"}) {
            const auto found = sides.find(side);
            // A side no style mentions is left out, which differs from a side set to none: that
            // one is written. The fixed order of the names keeps the result the same for equal
            // styles.
            if (found == sides.end())
                continue;
            if (!css.empty())
                css += "; ";
            css += std::string("border-") + side + ": " + cssBorder(found->second);
        }
        return css;
    }

    // Writes the rows of a container and goes into header rows and row groups as if their rows
    // stood in the table itself. The count is passed by reference, so it runs on across all of
    // these groups.
    void rows(const XmlNode& container, std::size_t& count) {
        for (const XmlNode& row : container.children) {
            if (row.is(tableSpace, "table-header-rows") || row.is(tableSpace, "table-rows") ||
                row.is(tableSpace, "table-row-group")) {
                rows(row, count);
                continue;
            }
            if (!row.is(tableSpace, "table-row"))
                continue;
            // A run of equal rows or cells is stored once with a repeat count and is written out
            // here in full, with the content read anew for each copy.
            const int repeated = repetition(row, tableSpace, "number-rows-repeated");
            for (int copy = 0; copy < repeated; ++copy) {
                if (++count > largestRepetition)
                    throw Refused{"таблица документа слишком велика"_cp1251};
                html_.beginRow();
                for (const XmlNode& cell : row.children) {
                    // Cells hidden under a span are stored under another element name and are
                    // skipped here: in HTML the columnSpan and rowSpan of the covering cell
                    // already take up their places.
                    if (!cell.is(tableSpace, "table-cell"))
                        continue;
                    const int cellCopies = repetition(cell, tableSpace, "number-columns-repeated");
                    for (int cellCopy = 0; cellCopy < cellCopies; ++cellCopy) {
                        // Each row and each cell copy adds one, so a row of four cells raises the
                        // count by five. The check stands inside the loop because both repeat
                        // counts multiply, and it stops the expansion while it is under way.
                        if (++count > largestRepetition * 10)
                            throw Refused{"таблица документа слишком велика"_cp1251};
                        CellFormat format;
                        format.columnSpan = repetition(cell, tableSpace, "number-columns-spanned");
                        format.rowSpan = repetition(cell, tableSpace, "number-rows-spanned");
                        format.borders = cellBorders(cell.attribute(tableSpace, "style-name"));
                        html_.beginCell(format);
                        blocks(cell);
                        html_.endCell();
                    }
                }
                html_.endRow();
            }
        }
    }

    void table(const XmlNode& node) {
        int width = 0;
        if (const std::string* style = node.attribute(tableSpace, "style-name")) {
            for (const XmlNode* link : chain("table", *style)) {
                // The width of the most specific style that sets one stays, since the chain runs
                // from general to specific. With none the width is 0.
                if (const XmlNode* properties = link->child(styleSpace, "table-properties"))
                    if (const std::string* value = properties->attribute(styleSpace, "width"))
                        width = pixelsOf(value);
            }
        }
        html_.beginTable(width);
        std::size_t count = 0;
        rows(node, count);
        html_.endTable();
    }

    ZipArchive& archive_;
    // Both trees must live as long as the maps below, which point into them; they are assigned
    // before the maps are filled and left alone from then on.
    XmlParse content_;
    XmlParse styles_;
    std::map<std::string, const XmlNode*> stylesByName_;
    std::map<std::string, const XmlNode*> listStyles_;
    // Counters by list style name, one for each level. They outlive the single list so that a
    // later one can continue, and references to them stay valid while nested lists add entries, as
    // a std::map does not move its elements.
    std::map<std::string, std::array<int, 11>> itemsShown_;
    std::map<std::string, const XmlNode*> defaults_;
    std::map<std::string, std::string> faces_;
    RunFormat baseline_;
    DocumentHtml html_;
    Pictures pictures_;
};

} // namespace

ReadDocument readOpenDocument(ZipArchive& archive) {
    return OpenDocumentReader(archive).read();
}

} // namespace zolvaro::reading
