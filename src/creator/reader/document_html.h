// The HTML the creator's own document reader writes: the form LibreOffice's
// HTML export gives a Writer document (UTF-8, "<p class="western" ...>",
// "<font>" for face, colour and size, "<ol>"/"<ul>" lists, tables with
// per-cell borders, "<img>" with the picture's size in pixels), so that the
// conversion's later steps (openoffice_form.h, office_clean_up.h) take it as
// they take the suite's.
//
// No "<span>" is ever written: the clean-up removes every "</SPAN>", which
// would leave an opened span's formatting running on. The head holds nothing
// the creator keeps (everything up to "</head>" is cut).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zolvaro {

enum class VerticalPosition { Baseline, Superscript, Subscript };

// The formatting of a run of text; empty texts and a zero size mean "as the
// document's default", which is not written.
struct RunFormat {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    VerticalPosition vertical = VerticalPosition::Baseline;
    std::string colour; // "#rrggbb"
    std::string face;
    double points = 0;

    friend bool operator==(const RunFormat&, const RunFormat&) = default;
};

enum class Alignment { Unset, Left, Centre, Right, Justify };

// A paragraph's alignment and indents, in points (first line negative for a
// hanging indent), and its spacing before and after.
struct ParagraphFormat {
    Alignment alignment = Alignment::Unset;
    double leftIndent = 0;
    double rightIndent = 0;
    double firstLine = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
};

enum class ListKind { Ordered, Bulleted };
enum class PicturePlacement { Inline, Anchored };

// The borders of a table cell as CSS ("border-top: 1px solid #000000; ..."),
// and its spans.
struct CellFormat {
    int columnSpan = 1;
    int rowSpan = 1;
    std::string borders;
    int width = 0; // pixels; 0 when not known
};

class DocumentHtml {
public:
    void beginParagraph(const ParagraphFormat& format);
    // Text (UTF-8) in `format`; a TAB is kept as it is, as the suite keeps it.
    void text(std::string_view text, const RunFormat& format);
    void lineBreak();
    // A page or column break: the page of a question has no pages, so it
    // starts a new line when text follows it in the paragraph, else nothing.
    void pageBreak();
    // A picture file of the conversion, at its size in pixels.
    void picture(std::string_view file, int width, int height, PicturePlacement placement);
    void beginLink(std::string_view target);
    void endLink();
    void endParagraph();
    bool inParagraph() const { return inParagraph_; }

    // `type` is the "type" attribute of an ordered list ("1", "a", "A", "i",
    // "I"); bullets take none. An ordered list whose first item is not
    // numbered 1 (it goes on from an earlier one) gets `start`.
    void beginList(ListKind kind, std::string_view type, int start = 1);
    void endList();
    void beginListItem();
    void endListItem();

    void beginTable(int width);
    void beginRow();
    void beginCell(const CellFormat& format);
    void endCell();
    void endRow();
    void endTable();

    // The whole file: head and body.
    std::string html() const;
    // The document's text without markup so far, for telling where a thing stands.
    const std::string& plainText() const { return plain_; }

private:
    void closeRun();
    void openRun(const RunFormat& format);

    std::string body_;
    std::string plain_;
    RunFormat open_;
    bool runOpen_ = false;
    bool inParagraph_ = false;
    bool paragraphEmpty_ = true;
    bool inLink_ = false;
    bool pageBreak_ = false;
    std::vector<ListKind> listKinds_;
};

// Points as CSS inches, the suite's unit ("0.5in").
std::string cssInches(double points);

} // namespace zolvaro
