// The reader of .docx documents (WordprocessingML in an Open Packaging zip):
// the main part found through the package's relationships, its styles and
// numbering resolved as the word processor resolves them (document defaults,
// then the style chain, then the direct formatting), and the body walked in
// document order into DocumentHtml.
#include "creator/reader/document_reader_parts.h"
#include "markup/windows1251.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>

namespace zolvaro::reading {

namespace {

// Elements are compared by namespace URI, so the usual prefixes such as w or r are not relied on.
// A main part whose root lies in another namespace is declined in read().
constexpr std::string_view wordSpace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
constexpr std::string_view relationshipSpace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
// Used by the elements of the .rels files, whereas the URI before it belongs to attributes in the
// document text that refer to a relationship by id. Mixing the two up would make the lookups find
// nothing.
constexpr std::string_view packageRelationshipSpace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
constexpr std::string_view drawingSpace =
    "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing";
constexpr std::string_view drawingMainSpace =
    "http://schemas.openxmlformats.org/drawingml/2006/main";
constexpr std::string_view pictureSpace =
    "http://schemas.openxmlformats.org/drawingml/2006/picture";
constexpr std::string_view shapeSpace =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingShape";
constexpr std::string_view groupSpace =
    "http://schemas.microsoft.com/office/word/2010/wordprocessingGroup";
constexpr std::string_view compatibilitySpace =
    "http://schemas.openxmlformats.org/markup-compatibility/2006";
constexpr std::string_view mathSpace = "http://schemas.openxmlformats.org/officeDocument/2006/math";
constexpr std::string_view vmlSpace = "urn:schemas-microsoft-com:vml";
constexpr std::string_view officeVmlSpace = "urn:schemas-microsoft-com:office:office";

// One entry of a .rels file. An external target is an address and not a member of the archive, so
// it may serve as a link but is not opened as a picture.
struct Relationship {
    std::string target;
    bool external = false;
};

// Most settings of this format are a child element with its value in one attribute. Accepting null
// lets callers pass the result of child() directly, and null comes back both for a missing element
// and for a missing value.
const std::string* wordValue(const XmlNode* node) {
    return node ? node->attribute(wordSpace, "val") : nullptr;
}

// An on/off property: present without a value, or with a true value.
std::optional<bool> toggle(const XmlNode& properties, std::string_view name) {
    // The three outcomes matter to inheritance. No element gives nullopt and the caller keeps the
    // inherited value; an element without a value gives true; a value of "0" gives false, which
    // switches off what a style had switched on.
    const XmlNode* node = properties.child(wordSpace, name);
    if (!node)
        return std::nullopt;
    const std::string* value = wordValue(node);
    return !value || (*value != "0" && *value != "false" && *value != "off" && *value != "none");
}

// Twips are twentieths of a point, so 720 gives 36. A missing attribute gives 0 just like a
// written zero, which is why callers that must tell them apart ask hasTwips() first.
double twipsAttribute(const XmlNode& node, std::string_view name) {
    const std::string* value = node.attribute(wordSpace, name);
    return value ? std::atof(value->c_str()) / 20.0 : 0;
}

bool hasTwips(const XmlNode& node, std::string_view name) {
    return node.attribute(wordSpace, name) != nullptr;
}

// Lays one set of run properties over a format and changes only what the set mentions. It serves
// the document defaults, each link of a style chain and the direct formatting alike; the order of
// the calls decides which one wins.
void applyRunProperties(const XmlNode* properties, RunFormat& format) {
    if (!properties)
        return;
    if (auto value = toggle(*properties, "b"))
        format.bold = *value;
    if (auto value = toggle(*properties, "i"))
        format.italic = *value;
    if (auto value = toggle(*properties, "strike"))
        format.strike = *value;
    // A double strike is shown as a plain one. It can only switch the line on: an explicit "off"
    // here must not undo a single strike set just above or inherited.
    if (auto value = toggle(*properties, "dstrike"); value && *value)
        format.strike = true;
    if (const XmlNode* underline = properties->child(wordSpace, "u")) {
        const std::string* value = wordValue(underline);
        format.underline = !value || *value != "none";
    }
    if (const std::string* value = wordValue(properties->child(wordSpace, "vertAlign"))) {
        format.vertical = *value == "superscript" ? VerticalPosition::Superscript
                          : *value == "subscript" ? VerticalPosition::Subscript
                                                  : VerticalPosition::Baseline;
    }
    if (const std::string* value = wordValue(properties->child(wordSpace, "color"))) {
        // A value that is not six characters long, "auto" among them, clears the colour and so
        // overrides an inherited one. Others gain a hash sign and are lowered in case: FF0000
        // becomes #ff0000.
        format.colour = *value == "auto" || value->size() != 6 ? "" : "#" + *value;
        for (char& byte : format.colour)
            byte = static_cast<char>(std::tolower(static_cast<unsigned char>(byte)));
    }
    // Sizes are stored in half points, so 24 means 12 points.
    if (const std::string* value = wordValue(properties->child(wordSpace, "sz")))
        format.points = std::atof(value->c_str()) / 2.0;
    // The format names a separate font for each group of characters. The one for hAnsi is
    // preferred and the one for ascii stands in for it; when neither is named, the inherited face
    // stays.
    if (const XmlNode* fonts = properties->child(wordSpace, "rFonts")) {
        const std::string* face = fonts->attribute(wordSpace, "hAnsi");
        if (!face)
            face = fonts->attribute(wordSpace, "ascii");
        if (face)
            format.face = *face;
    }
}

// The paragraph format plus its place in a numbering, gathered together because styles as well as
// direct formatting can set both. An empty numberingId means nobody set one, while "0" is an
// explicit removal of an inherited numbering.
struct ParagraphProperties {
    ParagraphFormat format;
    std::string numberingId;
    int level = 0;
};

void applyParagraphProperties(const XmlNode* properties, ParagraphProperties& paragraph) {
    if (!properties)
        return;
    ParagraphFormat& format = paragraph.format;
    if (const std::string* value = wordValue(properties->child(wordSpace, "jc"))) {
        format.alignment = *value == "center"                           ? Alignment::Centre
                           : *value == "right" || *value == "end"       ? Alignment::Right
                           : *value == "both" || *value == "distribute" ? Alignment::Justify
                                                                        : Alignment::Left;
    }
    if (const XmlNode* indent = properties->child(wordSpace, "ind")) {
        // Both spellings of each side are read, and when both are present the later one in the
        // list wins. hasTwips() keeps a missing attribute from resetting an inherited indent to 0.
        for (const auto name : {"left", "start"})
            if (hasTwips(*indent, name))
                format.leftIndent = twipsAttribute(*indent, name);
        for (const auto name : {"right", "end"})
            if (hasTwips(*indent, name))
                format.rightIndent = twipsAttribute(*indent, name);
        if (hasTwips(*indent, "firstLine"))
            format.firstLine = twipsAttribute(*indent, "firstLine");
        // A hanging indent is a first line that starts further left, so it is stored as a negative
        // value: 360 twips give -18 points. It is read after firstLine and wins when both are
        // given.
        if (hasTwips(*indent, "hanging"))
            format.firstLine = -twipsAttribute(*indent, "hanging");
    }
    if (const XmlNode* spacing = properties->child(wordSpace, "spacing")) {
        if (hasTwips(*spacing, "before"))
            format.spaceBefore = twipsAttribute(*spacing, "before");
        if (hasTwips(*spacing, "after"))
            format.spaceAfter = twipsAttribute(*spacing, "after");
    }
    // The id and the level are taken separately, so a paragraph can change its level alone and
    // keep the numbering of its style. Clamping to 0 to 8 keeps the level inside the nine counters
    // held for each numbering.
    if (const XmlNode* numbering = properties->child(wordSpace, "numPr")) {
        if (const std::string* id = wordValue(numbering->child(wordSpace, "numId")))
            paragraph.numberingId = *id;
        if (const std::string* level = wordValue(numbering->child(wordSpace, "ilvl")))
            paragraph.level = std::clamp(std::atoi(level->c_str()), 0, 8);
    }
}

// An inch has 914400 of these units and 96 pixels, which makes 9525 for one pixel: 952500 gives
// 100. A missing size gives 0.
int pixelsOfEmu(const std::string* value) {
    return value ? static_cast<int>(std::lround(std::atof(value->c_str()) / 9525.0)) : 0;
}

// An entry of the stack of open lists. Its position in lists_ is its level, so the first entry is
// the outermost list.
struct OpenList {
    std::string numberingId;
    ListKind kind;
};

// The state of one open field: its instruction comes first and is not shown, then a separator,
// then the result as last computed, which is shown.
enum class FieldPart { Instruction, Result };

// Reads one document per object. The package is followed to the main part, then styles and
// numbering are indexed by pointers into their parsed trees, and last the body is walked and
// written to html_. The open lists, the open fields and the current paragraph's text format are
// members, because the methods that walk the text share them.
class WordReader {
public:
    explicit WordReader(ZipArchive& archive) : archive_(archive) {}

    ReadDocument read() {
        // The order of these steps is fixed: mainPart_ is the base for finding the relationships,
        // the styles and the numbering, and the paragraphs read the maps those steps fill.
        findMainPart();
        relationships_ = relationshipsOf(mainPart_);
        document_ = memberXml(archive_, mainPart_);
        if (!document_.root.is(wordSpace, "document"))
            throw Declined{"Документ незнакомого строения"_cp1251, "него"_cp1251};
        readStyles();
        readNumbering();
        const XmlNode* body = document_.root.child(wordSpace, "body");
        if (!body)
            throw Refused{"документ повреждён: в нём нет текста"_cp1251};
        return readBody([&] { blocks(*body); }, html_, pictures_);
    }

private:
    // The main part may have any name, so it is found through the package's own relationships.
    // Only the end of the type is compared, and the first match is taken; without one the document
    // counts as damaged.
    void findMainPart() {
        const XmlParse package = memberXml(archive_, "_rels/.rels");
        for (const XmlNode& relation : package.root.children) {
            const std::string* type = relation.attribute("", "Type");
            const std::string* target = relation.attribute("", "Target");
            if (relation.is(packageRelationshipSpace, "Relationship") && type && target &&
                type->ends_with("/officeDocument")) {
                // Targets in this file are relative to the archive's root, hence the empty base.
                // Later lookups pass mainPart_ as the base.
                const auto name = resolvedMemberName("", *target);
                if (!name)
                    throw Refused{"в архиве документа есть путь за его пределы"_cp1251};
                mainPart_ = *name;
                return;
            }
        }
        throw Refused{"документ повреждён: не найдена его основная часть"_cp1251};
    }

    // The relationships of `part` by id; none when the part has no such file.
    std::map<std::string, Relationship> relationshipsOf(const std::string& part) {
        std::map<std::string, Relationship> relations;
        const std::size_t slash = part.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : part.substr(0, slash + 1);
        // The relationships of a part lie in a _rels folder next to it: "word/document.xml" has
        // them in "word/_rels/document.xml.rels". For a part at the root the folder is empty and
        // the name starts with "_rels/".
        const std::string name = folder + "_rels/" + part.substr(folder.size()) + ".rels";
        if (!archive_.contains(name))
            return relations;
        const XmlParse parse = memberXml(archive_, name);
        for (const XmlNode& relation : parse.root.children) {
            const std::string* id = relation.attribute("", "Id");
            const std::string* target = relation.attribute("", "Target");
            const std::string* mode = relation.attribute("", "TargetMode");
            if (relation.is(packageRelationshipSpace, "Relationship") && id && target)
                relations[*id] = {*target, mode && *mode == "External"};
        }
        return relations;
    }

    // The member a relationship of the main part names, of the type ending in
    // `typeEnd`; empty when there is none.
    std::string relatedPart(std::string_view typeEnd) {
        // The .rels file is read again here because relationships_ is keyed by id and does not
        // keep the type this search needs.
        const std::size_t slash = mainPart_.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : mainPart_.substr(0, slash + 1);
        const std::string name = folder + "_rels/" + mainPart_.substr(folder.size()) + ".rels";
        if (!archive_.contains(name))
            return {};
        const XmlParse parse = memberXml(archive_, name);
        for (const XmlNode& relation : parse.root.children) {
            const std::string* type = relation.attribute("", "Type");
            const std::string* target = relation.attribute("", "Target");
            if (type && target && type->ends_with(typeEnd)) {
                const auto member = resolvedMemberName(mainPart_, *target);
                if (!member)
                    throw Refused{"в архиве документа есть путь за его пределы"_cp1251};
                // The first relationship of the type decides. If the member it names is not in the
                // archive, the result is empty as if there were none, and the document is read
                // without that part.
                return archive_.contains(*member) ? *member : std::string();
            }
        }
        return {};
    }

    // Indexes the styles by id and notes the document defaults. The result is bare pointers into
    // styles_, so that tree has to stay unchanged afterwards. Without a styles part the maps and
    // the baseline remain empty.
    void readStyles() {
        const std::string part = relatedPart("/styles");
        if (part.empty())
            return;
        styles_ = memberXml(archive_, part);
        for (const XmlNode& node : styles_.root.children) {
            if (node.is(wordSpace, "docDefaults")) {
                if (const XmlNode* run = node.child(wordSpace, "rPrDefault"))
                    defaultRun_ = run->child(wordSpace, "rPr");
                if (const XmlNode* paragraph = node.child(wordSpace, "pPrDefault"))
                    defaultParagraph_ = paragraph->child(wordSpace, "pPr");
            } else if (node.is(wordSpace, "style")) {
                const std::string* id = node.attribute(wordSpace, "styleId");
                const std::string* type = node.attribute(wordSpace, "type");
                const std::string* isDefault = node.attribute(wordSpace, "default");
                if (!id)
                    continue;
                styleById_[*id] = &node;
                // The default styles apply where a paragraph or a table names none. They are
                // remembered by id, so their chain is resolved the same way as that of a named
                // style.
                if (type && isDefault && (*isDefault == "1" || *isDefault == "true")) {
                    if (*type == "paragraph")
                        defaultParagraphStyle_ = *id;
                    else if (*type == "table")
                        defaultTableStyle_ = *id;
                }
            }
        }
        // This has to come after the loop: it needs the document defaults and all styles, since a
        // style may be based on one that stands later in the file.
        baseline_ = paragraphRunBase(defaultParagraphStyle_);
    }

    // Joins the two steps of the numbering: a paragraph names a num, and the num names the
    // abstractNum that describes the levels. The map built here leads straight from the first to
    // the last.
    void readNumbering() {
        const std::string part = relatedPart("/numbering");
        if (part.empty())
            return;
        numbering_ = memberXml(archive_, part);
        // All definitions are collected before any reference is resolved, so the order in the file
        // does not matter. The map is local, but what it holds are addresses inside numbering_,
        // and these remain valid after it is gone.
        std::map<std::string, const XmlNode*> abstracts;
        for (const XmlNode& node : numbering_.root.children) {
            const std::string* id = node.attribute(wordSpace, "abstractNumId");
            if (node.is(wordSpace, "abstractNum") && id)
                abstracts[*id] = &node;
        }
        for (const XmlNode& node : numbering_.root.children) {
            const std::string* id = node.attribute(wordSpace, "numId");
            const std::string* abstract = wordValue(node.child(wordSpace, "abstractNumId"));
            // A num without a known definition is left out; listKindOf() then finds nothing for it
            // and treats its paragraphs as bulleted.
            if (node.is(wordSpace, "num") && id && abstract && abstracts.contains(*abstract))
                abstractOfNumbering_[*id] = abstracts[*abstract];
        }
    }

    // The chain of a style from its farthest base to itself; a loop ends it.
    std::vector<const XmlNode*> styleChain(const std::string& id) const {
        std::vector<const XmlNode*> chain;
        std::string current = id;
        // The limit of 32 is what ends a loop of styles based on each other. An id that is not
        // known ends the walk too, and an empty id gives an empty chain.
        while (!current.empty() && chain.size() < 32) {
            const auto found = styleById_.find(current);
            if (found == styleById_.end())
                break;
            chain.insert(chain.begin(), found->second);
            const std::string* base = wordValue(found->second->child(wordSpace, "basedOn"));
            current = base ? *base : "";
        }
        return chain;
    }

    // The text format a paragraph hands to its runs: document defaults first, then the style chain
    // from the base to the style itself. Direct formatting is not included, since each run adds
    // its own in run().
    RunFormat paragraphRunBase(const std::string& styleId) const {
        RunFormat format;
        applyRunProperties(defaultRun_, format);
        for (const XmlNode* style : styleChain(styleId))
            applyRunProperties(style->child(wordSpace, "rPr"), format);
        return format;
    }

    RunFormat written(const RunFormat& format) const { return writtenFormat(format, baseline_); }

    // --- blocks ---

    void blocks(const XmlNode& container) {
        std::vector<OpenList> lists;
        // Sets the open lists of the surroundings aside, so the content of a table cell opens and
        // closes lists of its own. Without the swap a paragraph in a cell would close lists that
        // were begun outside the cell, and the tags would cross.
        lists.swap(lists_);
        for (const XmlNode& node : container.children) {
            if (node.is(wordSpace, "p")) {
                paragraph(node);
            } else if (node.is(wordSpace, "tbl")) {
                // The table is written outside the list, so the open lists end before it. Their
                // counters remain in itemsShown_, and a list that resumes after the table goes on
                // counting.
                closeLists(0);
                table(node);
            } else if (node.is(wordSpace, "sdt") || node.is(wordSpace, "customXml")) {
                // These wrappers put nothing on the page themselves. One with an sdtContent child
                // has its blocks there; otherwise its own children are read.
                if (const XmlNode* content = node.child(wordSpace, "sdtContent"))
                    blocks(*content);
                else
                    blocks(node);
            } else if (node.is(wordSpace, "ins") || node.is(wordSpace, "moveTo")) {
                // Inserted and moved-in blocks belong to the current text. Their counterparts for
                // deleted and moved-away text match no branch and so are dropped.
                blocks(node);
            } else if (node.is(compatibilitySpace, "AlternateContent")) {
                // The same content is stored once as the choice and once as a fallback for older
                // programs. Only the choice is read, as reading both would show it twice.
                if (const XmlNode* choice = node.child(compatibilitySpace, "Choice"))
                    blocks(*choice);
            } else if (node.is(mathSpace, "oMathPara") || node.is(mathSpace, "oMath")) {
                throw Declined{"формула"_cp1251, "неё"_cp1251};
            } else if (node.is(wordSpace, "altChunk")) {
                throw Declined{"вставка из другого документа"_cp1251, "неё"_cp1251};
            }
        }
        // The lists begun in this container are closed before the outer ones return; the swap then
        // puts the stack back exactly as the caller left it.
        closeLists(0);
        lists_.swap(lists);
    }

    // Closes from the innermost list outwards until the given number remain, keeping lists_ in
    // step with the lists open in html_. Callers pass 0 to end them all.
    void closeLists(std::size_t depth) {
        while (lists_.size() > depth) {
            html_.endList();
            lists_.pop_back();
        }
    }

    // Looks up how one level of a numbering is shown. The type and the start come back through the
    // references and are set to an empty type and 1 first, so they are defined on every way out.
    ListKind listKindOf(const std::string& numberingId, int level, std::string& type,
                        int& start) const {
        type.clear();
        start = 1;
        const auto found = abstractOfNumbering_.find(numberingId);
        if (found == abstractOfNumbering_.end())
            return ListKind::Bulleted;
        for (const XmlNode& node : found->second->children) {
            const std::string* index = node.attribute(wordSpace, "ilvl");
            if (!node.is(wordSpace, "lvl") || !index || std::atoi(index->c_str()) != level)
                continue;
            const std::string* format = wordValue(node.child(wordSpace, "numFmt"));
            if (const std::string* first = wordValue(node.child(wordSpace, "start")))
                start = std::atoi(first->c_str());
            // A level without a format, or with one that shows no number, counts as bulleted. The
            // start value has been taken by then but the type stays empty.
            if (!format || *format == "bullet" || *format == "none")
                return ListKind::Bulleted;
            // The results are the values of the type attribute of an HTML list. Formats other than
            // the four named here are shown as decimal numbers.
            type = *format == "lowerLetter"   ? "a"
                   : *format == "upperLetter" ? "A"
                   : *format == "lowerRoman"  ? "i"
                   : *format == "upperRoman"  ? "I"
                                              : "1";
            return ListKind::Ordered;
        }
        return ListKind::Bulleted;
    }

    // Builds the paragraph's format in layers, moves the stack of lists to the paragraph's level,
    // and then writes the content. Each listed paragraph is one complete item, opened and closed
    // within this call.
    void paragraph(const XmlNode& node) {
        const XmlNode* properties = node.child(wordSpace, "pPr");
        const std::string* styleValue =
            properties ? wordValue(properties->child(wordSpace, "pStyle")) : nullptr;
        const std::string styleId = styleValue ? *styleValue : defaultParagraphStyle_;
        ParagraphProperties paragraphProperties;
        // Later layers override earlier ones: the document defaults, then the styles from the base
        // to the named one, then the paragraph's own properties.
        applyParagraphProperties(defaultParagraph_, paragraphProperties);
        for (const XmlNode* style : styleChain(styleId))
            applyParagraphProperties(style->child(wordSpace, "pPr"), paragraphProperties);
        applyParagraphProperties(properties, paragraphProperties);

        const bool listed =
            !paragraphProperties.numberingId.empty() && paragraphProperties.numberingId != "0";
        if (listed) {
            // The depth is the number of lists that must be open, one more than the level. A list
            // at that depth with another numbering id is closed as well, so that two numberings
            // standing next to each other do not run together.
            const auto depth = static_cast<std::size_t>(paragraphProperties.level) + 1;
            if (lists_.size() >= depth &&
                lists_[depth - 1].numberingId != paragraphProperties.numberingId)
                closeLists(depth - 1);
            closeLists(depth);
            // Items already shown at each level of this numbering: a list that
            // opens again after other paragraphs goes on counting.
            std::array<int, 9>& shown = itemsShown_[paragraphProperties.numberingId];
            // Opens the lists still missing, one level at a time, each with the look of its own
            // level. After level 0 a paragraph at level 2 opens two lists. The size of the stack
            // serves as the level, and it stays below 9 because the level was clamped.
            while (lists_.size() < depth) {
                std::string type;
                int start = 1;
                const ListKind kind = listKindOf(paragraphProperties.numberingId,
                                                 static_cast<int>(lists_.size()), type, start);
                // The start is raised by the items shown so far: after three items and an ordinary
                // paragraph, the list opens again at 1 + 3 = 4. The counter must therefore not yet
                // include the current item.
                html_.beginList(kind, type, start + shown[lists_.size()]);
                lists_.push_back({paragraphProperties.numberingId, kind});
            }
            ++shown[depth - 1];
            // Deeper levels begin anew under each item, so the next sublist does not go on from
            // the previous one.
            std::fill(shown.begin() + static_cast<std::ptrdiff_t>(depth), shown.end(), 0);
            html_.beginListItem();
            // The list's own indent is drawn by the list.
            paragraphProperties.format.leftIndent = 0;
            paragraphProperties.format.firstLine = 0;
        } else {
            closeLists(0);
        }
        html_.beginParagraph(paragraphProperties.format);
        // The runs read this member instead of getting the format as an argument, so it has to be
        // set before inlines(). textBox() changes it for a while and puts it back.
        paragraphBase_ = paragraphRunBase(styleId);
        inlines(node);
        html_.endParagraph();
        if (listed)
            html_.endListItem();
    }

    // Walks the content of a paragraph or of a wrapper inside it and sends the runs to run().
    // Nodes of other namespaces are passed over, apart from formulas, which stop the reading, and
    // alternative content.
    void inlines(const XmlNode& container) {
        for (const XmlNode& node : container.children) {
            if (node.isText() || node.space != wordSpace) {
                if (node.is(mathSpace, "oMath") || node.is(mathSpace, "oMathPara"))
                    throw Declined{"формула"_cp1251, "неё"_cp1251};
                if (node.is(compatibilitySpace, "AlternateContent")) {
                    if (const XmlNode* choice = node.child(compatibilitySpace, "Choice"))
                        inlines(*choice);
                }
                continue;
            }
            const std::string& name = node.name;
            if (name == "r") {
                run(node);
            } else if (name == "hyperlink") {
                hyperlink(node);
            } else if (name == "fldSimple" || name == "ins" || name == "moveTo" ||
                       name == "smartTag" || name == "customXml" || name == "dir" ||
                       name == "bdo") {
                // The children of these wrappers are read as if they stood in the paragraph
                // itself. A simple field keeps its instruction in an attribute, so its children
                // are just the shown result.
                inlines(node);
            } else if (name == "sdt") {
                if (const XmlNode* content = node.child(wordSpace, "sdtContent"))
                    inlines(*content);
            }
            // del, moveFrom, proofErr, bookmarks, comment ranges: nothing on the page.
        }
    }

    // The target is put together from an address found by relationship id and an anchor.
    // "page.html" with the anchor "part" gives "page.html#part"; an anchor alone gives "#part", a
    // place in the same document.
    void hyperlink(const XmlNode& node) {
        std::string target;
        if (const std::string* id = node.attribute(relationshipSpace, "id")) {
            const auto found = relationships_.find(*id);
            if (found != relationships_.end())
                target = found->second.target;
        }
        if (const std::string* anchor = node.attribute(wordSpace, "anchor"))
            target += "#" + *anchor;
        // An id that is not known and has no anchor leaves nothing to link to. The text is still
        // read, without a link around it.
        if (target.empty()) {
            inlines(node);
            return;
        }
        html_.beginLink(target);
        inlines(node);
        html_.endLink();
    }

    // Text is shown only when no enclosing field is in its instruction. All of them are tested
    // because a field can stand in the instruction of another: the inner one may have reached its
    // result while the outer one still hides it.
    bool showingText() const {
        for (const FieldPart part : fields_) {
            if (part == FieldPart::Instruction)
                return false;
        }
        return true;
    }

    void run(const XmlNode& node) {
        // Layers the run's format: the paragraph's base, then the chain of its character style,
        // then its direct properties. Working on a copy leaves the base untouched for the next
        // run.
        RunFormat format = paragraphBase_;
        const XmlNode* properties = node.child(wordSpace, "rPr");
        if (properties) {
            if (const std::string* style = wordValue(properties->child(wordSpace, "rStyle"))) {
                for (const XmlNode* link : styleChain(*style))
                    applyRunProperties(link->child(wordSpace, "rPr"), format);
            }
            applyRunProperties(properties, format);
            if (auto hidden = toggle(*properties, "vanish"); hidden && *hidden)
                return;
        }
        // The format is reduced against the baseline once, here, because all content of a run
        // shares it.
        runContent(node, written(format));
    }

    // Writes the content of a run in order. The field marks are followed at the same time, and
    // since a field usually spreads over several runs or even paragraphs, its state is kept in
    // fields_ and not in this call.
    void runContent(const XmlNode& node, const RunFormat& format) {
        for (const XmlNode& child : node.children) {
            if (child.is(compatibilitySpace, "AlternateContent")) {
                if (const XmlNode* choice = child.child(compatibilitySpace, "Choice"))
                    runContent(*choice, format);
                continue;
            }
            if (child.is(mathSpace, "oMath"))
                throw Declined{"формула"_cp1251, "неё"_cp1251};
            if (child.isText() || child.space != wordSpace)
                continue;
            const std::string& name = child.name;
            // Field marks have to be handled before the visibility test below. Inside an
            // instruction nothing is shown, so if the test came first the separator and the end
            // would be skipped too, and all later text would stay hidden.
            if (name == "fldChar") {
                const std::string* type = child.attribute(wordSpace, "fldCharType");
                if (!type)
                    continue;
                if (*type == "begin") {
                    // Refuses a further field once more than 64 are open, which keeps the stack,
                    // and the walk over it for each piece of text, short.
                    if (fields_.size() > 64)
                        throw Refused{"поля документа вложены слишком глубоко"_cp1251};
                    fields_.push_back(FieldPart::Instruction);
                } else if (*type == "separate" && !fields_.empty()) {
                    // Changes the innermost field alone. A separator or an end without an open
                    // field is ignored, so a stray mark does no harm to an empty stack.
                    fields_.back() = FieldPart::Result;
                } else if (*type == "end" && !fields_.empty()) {
                    fields_.pop_back();
                }
                continue;
            }
            if (!showingText())
                continue;
            if (name == "t") {
                for (const XmlNode& text : child.children)
                    html_.text(text.text, format);
            } else if (name == "tab" || name == "ptab") {
                html_.text("\t", format);
            } else if (name == "br") {
                const std::string* type = child.attribute(wordSpace, "type");
                // A break is by default a line break; only those of type page or column go to
                // pageBreak().
                if (type && (*type == "page" || *type == "column"))
                    html_.pageBreak();
                else
                    html_.lineBreak();
            } else if (name == "cr") {
                html_.lineBreak();
            } else if (name == "noBreakHyphen") {
                html_.text("-", format);
            } else if (name == "sym") {
                // The character is given by its code in a particular font, and the code alone does
                // not tell which character is meant.
                throw Declined{"символ из шрифта"_cp1251, "него"_cp1251};
            } else if (name == "drawing") {
                drawing(child);
            } else if (name == "pict") {
                vmlPicture(child);
            } else if (name == "object") {
                throw Declined{objectName(child), "него"_cp1251};
            } else if (name == "ruby") {
                // The base text; the small text over it is not on the page here.
                if (const XmlNode* base = child.child(wordSpace, "rubyBase"))
                    inlines(*base);
            } else if (name == "footnoteReference" || name == "endnoteReference") {
                throw Declined{"сноска"_cp1251, "неё"_cp1251};
            }
        }
    }

    // Chooses the name for the message: objects whose program identifier begins like that of an
    // equation editor are called a formula, the rest an embedded object.
    static std::string objectName(const XmlNode& object) {
        for (const XmlNode& child : object.children) {
            const std::string* program = child.attribute("", "ProgID");
            if (child.is(officeVmlSpace, "OLEObject") && program &&
                (program->starts_with("Equation") || program->starts_with("Word.Equation")))
                return "формула (объект)"_cp1251;
        }
        return "внедрённый объект"_cp1251;
    }

    // Fetches the picture a relationship id stands for and returns the file under which pictures_
    // took it. No id, an unknown id or an external target declines the document, since the picture
    // is not in the archive.
    std::string pictureFile(const std::string* id) {
        if (!id)
            throw Declined{"рисунок по ссылке"_cp1251, "него"_cp1251};
        const auto found = relationships_.find(*id);
        if (found == relationships_.end() || found->second.external)
            throw Declined{"рисунок по ссылке"_cp1251, "него"_cp1251};
        // Targets here are relative to the main part: "media/image1.png" seen from
        // "word/document.xml" is "word/media/image1.png".
        const auto member = resolvedMemberName(mainPart_, found->second.target);
        if (!member)
            throw Refused{"в архиве документа есть путь за его пределы"_cp1251};
        ZipMember picture = archive_.read(*member);
        if (picture.fault == ZipFault::TooLarge)
            throw Refused{"рисунок документа распаковывается в слишком большой объём"_cp1251};
        if (picture.fault != ZipFault::None)
            throw Refused{"документ повреждён: не читается рисунок "_cp1251 + *member};
        return pictures_.add(std::move(picture.bytes));
    }

    // Searches the whole subtree, depth first, and returns the first match in document order or
    // null. child() looks one step down only, while the image reference lies several levels below
    // the graphic data.
    static const XmlNode* descendant(const XmlNode& node, std::string_view space,
                                     std::string_view name) {
        for (const XmlNode& child : node.children) {
            if (child.is(space, name))
                return &child;
            if (const XmlNode* found = descendant(child, space, name))
                return found;
        }
        return nullptr;
    }

    // A shape: its text box is read where it is anchored; one without is declined.
    void shape(const XmlNode& shape) {
        const XmlNode* box = shape.child(shapeSpace, "txbx");
        const XmlNode* content = box ? box->child(wordSpace, "txbxContent") : nullptr;
        if (!content)
            throw Declined{"фигура"_cp1251, "неё"_cp1251};
        textBox(*content);
    }

    // The paragraphs of a text box, each on a line of its own in the
    // paragraph that anchors the box: so the box's text stays between the
    // same tags as its anchor, as the suite keeps it.
    void textBox(const XmlNode& content) {
        // The box stands in the middle of another paragraph whose later runs still need their
        // base. It is therefore saved here and restored after the loop.
        const RunFormat anchorBase = paragraphBase_;
        for (const XmlNode& node : content.children) {
            if (node.is(wordSpace, "tbl"))
                throw Declined{"таблица в надписи"_cp1251, "неё"_cp1251};
            if (!node.is(wordSpace, "p"))
                continue;
            const XmlNode* properties = node.child(wordSpace, "pPr");
            const std::string* style =
                properties ? wordValue(properties->child(wordSpace, "pStyle")) : nullptr;
            paragraphBase_ = paragraphRunBase(style ? *style : defaultParagraphStyle_);
            // The text goes into the anchoring paragraph, which is still open, so no paragraph is
            // begun here. For the same reason only the text format is taken from the style,
            // without alignment, indents or numbering.
            html_.pageBreak();
            inlines(node);
            html_.pageBreak();
        }
        paragraphBase_ = anchorBase;
    }

    // Decides by the URI of the graphic data what a drawing holds. Pictures and shapes with text
    // are written; charts, diagrams and unknown kinds decline the document, so that nothing
    // disappears from the text unnoticed.
    void drawing(const XmlNode& node) {
        for (const XmlNode& frame : node.children) {
            const bool inline_ = frame.is(drawingSpace, "inline");
            if (!inline_ && !frame.is(drawingSpace, "anchor"))
                continue;
            const XmlNode* extent = frame.child(drawingSpace, "extent");
            const XmlNode* graphic = frame.child(drawingMainSpace, "graphic");
            const XmlNode* data =
                graphic ? graphic->child(drawingMainSpace, "graphicData") : nullptr;
            const std::string* uri = data ? data->attribute("", "uri") : nullptr;
            if (!data || !uri)
                throw Declined{"внедрённый объект"_cp1251, "него"_cp1251};
            if (uri->ends_with("/picture")) {
                const XmlNode* blip = descendant(*data, drawingMainSpace, "blip");
                // A picture that is only linked has no embed attribute. The null passed on then
                // makes pictureFile() decline it.
                const std::string file =
                    pictureFile(blip ? blip->attribute(relationshipSpace, "embed") : nullptr);
                html_.picture(file, pixelsOfEmu(extent ? extent->attribute("", "cx") : nullptr),
                              pixelsOfEmu(extent ? extent->attribute("", "cy") : nullptr),
                              inline_ ? PicturePlacement::Inline : PicturePlacement::Anchored);
            } else if (uri->ends_with("/wordprocessingShape")) {
                if (const XmlNode* shapeNode = data->child(shapeSpace, "wsp"))
                    shape(*shapeNode);
            } else if (uri->ends_with("/wordprocessingGroup")) {
                const XmlNode* group = data->child(groupSpace, "wgp");
                for (const XmlNode& member : group ? group->children : std::vector<XmlNode>{}) {
                    // The shapes of a group are read one after another for their text. A picture
                    // or a further group inside would lose its place among them, so either one
                    // declines the document.
                    if (member.is(shapeSpace, "wsp"))
                        shape(member);
                    else if (member.is(pictureSpace, "pic") || member.is(groupSpace, "grpSp"))
                        throw Declined{"группа фигур"_cp1251, "неё"_cp1251};
                }
            } else if (uri->ends_with("/chart")) {
                throw Declined{"диаграмма"_cp1251, "неё"_cp1251};
            } else if (uri->ends_with("/diagram")) {
                throw Declined{"схема SmartArt"_cp1251, "неё"_cp1251};
            } else {
                throw Declined{"внедрённый объект"_cp1251, "него"_cp1251};
            }
        }
    }

    static int vmlPixels(const std::string& style, std::string_view property) {
        std::size_t at = 0;
        while ((at = style.find(property, at)) != std::string::npos) {
            // The name counts only at the start of a property and directly before a colon. That
            // keeps "width" from matching inside "mso-width-percent", where a hyphen stands before
            // it.
            if ((at == 0 || style[at - 1] == ';' || style[at - 1] == ' ') &&
                style.compare(at + property.size(), 1, ":") == 0) {
                const std::size_t start = at + property.size() + 1;
                const std::size_t end = style.find(';', start);
                // For "width:120pt;height:60pt" this gives 160 and 80. When no semicolon follows,
                // the subtraction still leaves a length reaching past the end, and substr() stops
                // at the end of the string.
                return static_cast<int>(
                    std::lround(pointsOfLength(style.substr(start, end - start)) * 96.0 / 72.0));
            }
            at += property.size();
        }
        return 0;
    }

    // An older picture or text box (VML).
    void vmlPicture(const XmlNode& node) {
        for (const XmlNode& shape : node.children) {
            // A shapetype is a template that shapes refer to and draws nothing itself, so it is
            // skipped and not declined as a shape without text.
            if (shape.isText() || shape.space != vmlSpace || shape.name == "shapetype")
                continue;
            if (const XmlNode* image = shape.child(vmlSpace, "imagedata")) {
                const std::string* style = shape.attribute("", "style");
                const std::string file = pictureFile(image->attribute(relationshipSpace, "id"));
                // The size stands in the style attribute, as in CSS; a missing attribute or
                // property gives 0.
                html_.picture(file, style ? vmlPixels(*style, "width") : 0,
                              style ? vmlPixels(*style, "height") : 0, PicturePlacement::Inline);
            } else if (const XmlNode* box = shape.child(vmlSpace, "textbox");
                       box && box->child(wordSpace, "txbxContent")) {
                textBox(*box->child(wordSpace, "txbxContent"));
            } else {
                throw Declined{"фигура"_cp1251, "неё"_cp1251};
            }
        }
    }

    // --- tables ---

    struct Cell {
        const XmlNode* node;
        int column;
        int span;
        bool continuation;
        int rowSpan = 1;
    };

    std::string border(const XmlNode* side) const {
        // An empty result means that nothing is said about this side and it is left out of the
        // CSS. "none" is different: there the border is explicitly switched off.
        if (!side)
            return {};
        const std::string* value = wordValue(side);
        if (!value || *value == "nil" || *value == "none")
            return "none";
        const std::string* size = side->attribute(wordSpace, "sz");
        const std::string* colour = side->attribute(wordSpace, "color");
        // Widths are stored in eighths of a point, with 4 assumed when none is given. A size of 12
        // is 1.5pt or 2 pixels, less 0.34 still 2; a size of 4 is 0.5pt, which would round to 0
        // and is raised to 1.
        const int pixels =
            std::max(1, static_cast<int>(std::lround(
                            (size ? std::atof(size->c_str()) : 4) / 8.0 * 96.0 / 72.0 - 0.34)));
        const std::string css = *value == "double"   ? "double"
                                : *value == "dotted" ? "dotted"
                                : *value == "dashed" ? "dashed"
                                                     : "solid";
        // A colour that is not six characters long, such as "auto", is written as black.
        return std::to_string(pixels) + "px " + css + " #" +
               (colour && colour->size() == 6 ? *colour : std::string("000000"));
    }

    void table(const XmlNode& node) {
        const XmlNode* properties = node.child(wordSpace, "tblPr");
        std::map<std::string, const XmlNode*> tableBorders;
        const auto takeBorders = [&tableBorders](const XmlNode* tableProperties) {
            const XmlNode* borders =
                tableProperties ? tableProperties->child(wordSpace, "tblBorders") : nullptr;
            for (const XmlNode& side : borders ? borders->children : std::vector<XmlNode>{}) {
                if (!side.isText())
                    tableBorders[side.name == "start" ? "left"
                                 : side.name == "end" ? "right"
                                                      : side.name] = &side;
            }
        };
        const std::string* style =
            properties ? wordValue(properties->child(wordSpace, "tblStyle")) : nullptr;
        for (const XmlNode* link : styleChain(style ? *style : defaultTableStyle_))
            takeBorders(link->child(wordSpace, "tblPr"));
        takeBorders(properties);

        int width = 0;
        int columns = 0;
        if (const XmlNode* grid = node.child(wordSpace, "tblGrid")) {
            for (const XmlNode& column : grid->children) {
                if (column.is(wordSpace, "gridCol")) {
                    // The width of the table is the sum of its grid columns, each rounded by
                    // itself: 1440 twips are 72 points and give 96 pixels.
                    width += static_cast<int>(std::lround(twipsAttribute(column, "w") * 96 / 72));
                    ++columns;
                }
            }
        }
        std::vector<std::vector<Cell>> rows;
        for (const XmlNode& row : node.children) {
            if (!row.is(wordSpace, "tr"))
                continue;
            // The reference stays valid while this row is filled, since rows itself grows again
            // only with the next row.
            std::vector<Cell>& cells = rows.emplace_back();
            int column = 0;
            for (const XmlNode& cell : row.children) {
                if (!cell.is(wordSpace, "tc"))
                    continue;
                const XmlNode* cellProperties = cell.child(wordSpace, "tcPr");
                int span = 1;
                bool continuation = false;
                if (cellProperties) {
                    if (const std::string* value =
                            wordValue(cellProperties->child(wordSpace, "gridSpan")))
                        span = std::clamp(std::atoi(value->c_str()), 1, 1000);
                    if (const XmlNode* merge = cellProperties->child(wordSpace, "vMerge")) {
                        const std::string* value = wordValue(merge);
                        // A merge mark without a value continues the cell above; the cell that
                        // begins the merge says "restart".
                        continuation = !value || *value == "continue";
                    }
                }
                cells.push_back({&cell, column, span, continuation});
                column += span;
            }
            // The grid may be missing or narrower than the rows, so the widest row can raise the
            // number of columns. cellBorders() needs it to recognise the right edge.
            columns = std::max(columns, column);
        }
        for (std::size_t index = 0; index < rows.size(); ++index) {
            for (Cell& cell : rows[index]) {
                if (cell.continuation)
                    continue;
                // Counts the rows a merged cell covers by looking straight down for continuations
                // that start in the same grid column. With one beginning cell and two
                // continuations below it the result is 3; the first row without one ends the
                // search.
                for (std::size_t below = index + 1; below < rows.size(); ++below) {
                    const auto merged = std::find_if(
                        rows[below].begin(), rows[below].end(), [&cell](const Cell& other) {
                            return other.column == cell.column && other.continuation;
                        });
                    if (merged == rows[below].end())
                        break;
                    ++cell.rowSpan;
                }
            }
        }
        html_.beginTable(width);
        for (std::size_t index = 0; index < rows.size(); ++index) {
            html_.beginRow();
            for (const Cell& cell : rows[index]) {
                // Continuations are not written, as the rowSpan of the cell above already fills
                // their places. The spans must therefore be complete before the first cell goes
                // out, which is why the rows are collected first.
                if (cell.continuation)
                    continue;
                CellFormat format;
                format.columnSpan = cell.span;
                format.rowSpan = cell.rowSpan;
                format.borders = cellBorders(cell, index, rows.size(), columns, tableBorders);
                html_.beginCell(format);
                // The cell holds blocks like the body does, nested tables included. Its lists are
                // kept apart from the outer ones by the swap in blocks().
                blocks(*cell.node);
                html_.endCell();
            }
            html_.endRow();
        }
        html_.endTable();
    }

    std::string cellBorders(const Cell& cell, std::size_t row, std::size_t rowCount, int columns,
                            std::map<std::string, const XmlNode*>& tableBorders) const {
        const XmlNode* properties = cell.node->child(wordSpace, "tcPr");
        const XmlNode* own = properties ? properties->child(wordSpace, "tcBorders") : nullptr;
        const auto side = [&](std::string_view name, std::string_view alias, bool outer,
                              std::string_view inside) {
            if (own) {
                // The cell's own setting comes first, under either of its two names, and it holds
                // even if it says "none".
                if (const XmlNode* found = own->child(wordSpace, name))
                    return border(found);
                if (const XmlNode* found = own->child(wordSpace, alias))
                    return border(found);
            }
            const auto found = tableBorders.find(std::string(outer ? name : inside));
            return found == tableBorders.end() ? std::string() : border(found->second);
        };
        // A cell touches the bottom edge when its last row does: in a table of three rows, one
        // that starts in row 1 and covers two gives 1 + 2 = 3 and so counts as outer, though it
        // does not start in the last row.
        const bool lastRow = row + static_cast<std::size_t>(cell.rowSpan) >= rowCount;
        const std::pair<std::string_view, std::string> sides[] = {
            {"top", side("top", "top", row == 0, "insideH")},
            {"bottom", side("bottom", "bottom", lastRow, "insideH")},
            {"left", side("left", "start", cell.column == 0, "insideV")},
            {"right", side("right", "end", cell.column + cell.span >= columns, "insideV")},
        };
        std::string css;
        for (const auto& [name, value] : sides) {
            if (value.empty())
                continue;
            if (!css.empty())
                css += "; ";
            css += "border-" + std::string(name) + ": " + value;
        }
        return css;
    }

    // The parsed trees below have to outlive the maps and pointers that lead into them. They are
    // each assigned once, before the pointers are taken.
    ZipArchive& archive_;
    std::string mainPart_;
    std::map<std::string, Relationship> relationships_;
    XmlParse document_;
    XmlParse styles_;
    XmlParse numbering_;
    std::map<std::string, const XmlNode*> styleById_;
    std::map<std::string, const XmlNode*> abstractOfNumbering_;
    const XmlNode* defaultRun_ = nullptr;
    const XmlNode* defaultParagraph_ = nullptr;
    std::string defaultParagraphStyle_;
    std::string defaultTableStyle_;
    RunFormat baseline_;
    // The text format of the paragraph being read, on which each of its runs builds. It changes
    // with every paragraph, unlike baseline_, which is set once from the default style.
    RunFormat paragraphBase_;
    std::vector<OpenList> lists_;
    // Counters by numbering id, one for each of the nine levels. They are not set aside with
    // lists_, so a numbering carries on through tables and across breaks in its list.
    std::map<std::string, std::array<int, 9>> itemsShown_;
    std::vector<FieldPart> fields_;
    DocumentHtml html_;
    Pictures pictures_;
};

} // namespace

ReadDocument readWordDocument(ZipArchive& archive) {
    // The reader lives for this one call, because its counters, open fields and style maps belong
    // to a single document.
    return WordReader(archive).read();
}

} // namespace zolvaro::reading
