// The writer of the reader's HTML: formatting opened lazily at the first text
// of a run and closed at every change, link and paragraph end, so that every
// element closes where it opened.
#include "creator/reader/document_html.h"

#include <cassert>
#include <cmath>
#include <cstdio>

namespace zolvaro {

namespace {

// Builds the page as two strings side by side: the markup, and the bare text that tells a caller
// how far the document has got. The caller drives it with paired begin and end calls, and text,
// breaks, pictures and links are allowed only inside a paragraph. A run's formatting elements are
// opened by the first text that needs them and stay open across calls until the format changes or
// something else has to close them. The finished page is the markup gathered so far, wrapped in a
// fixed head and body.
void appendEscaped(std::string& out, std::string_view text) {
    for (const char byte : text) {
        switch (byte) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        // Quotes are escaped as well because the same routine fills attribute values such as a
        // font face, a link target or a picture's file name.
        case '"':
            out += "&quot;";
            break;
        default:
            out += byte;
        }
    }
}

// Two decimals with the trailing zeros cut: 0.50 becomes "0.5" and 12.00 becomes "12". The loop
// stops at the decimal point at the latest, so the zeros of 100 survive. A small negative such as
// -0.001 prints as "-0.00", shrinks to "-0" and is returned as "0".
std::string number(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    std::string text = buffer;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text == "-0" ? "0" : text;
}

const char* alignmentName(Alignment alignment) {
    switch (alignment) {
    case Alignment::Left:
        return "left";
    case Alignment::Centre:
        return "center";
    case Alignment::Right:
        return "right";
    case Alignment::Justify:
        return "justify";
    case Alignment::Unset:
        break;
    }
    return "left";
}

} // namespace

// 36 points give "0.5in". The two decimals are those of inches, so steps finer than 0.72 points
// are rounded away.
std::string cssInches(double points) {
    return number(points / 72.0) + "in";
}

void DocumentHtml::beginParagraph(const ParagraphFormat& format) {
    assert(!inParagraph_);
    body_ += "<p class=\"western\" align=\"";
    body_ += alignmentName(format.alignment);
    body_ += "\" style=\"line-height: 100%; ";
    // Indents and space before are left out when zero, while the bottom margin below is written
    // even as "0in", so the browser's own paragraph margin does not apply there.
    if (format.leftIndent != 0)
        body_ += "margin-left: " + cssInches(format.leftIndent) + "; ";
    if (format.rightIndent != 0)
        body_ += "margin-right: " + cssInches(format.rightIndent) + "; ";
    if (format.firstLine != 0)
        body_ += "text-indent: " + cssInches(format.firstLine) + "; ";
    if (format.spaceBefore != 0)
        body_ += "margin-top: " + cssInches(format.spaceBefore) + "; ";
    body_ += "margin-bottom: " + cssInches(format.spaceAfter) + "\">\n";
    inParagraph_ = true;
    paragraphEmpty_ = true;
    // A page break still pending at the end of the last paragraph is dropped here and does not
    // leak into this one.
    pageBreak_ = false;
}

// The opening order is font, sup or sub, strike, u, i, b. closeRun writes the exact reverse, so an
// element added here needs its closing tag at the mirrored place there.
void DocumentHtml::openRun(const RunFormat& format) {
    const bool font = !format.face.empty() || !format.colour.empty() || format.points != 0;
    if (font) {
        body_ += "<font";
        if (!format.colour.empty())
            body_ += " color=\"" + format.colour + "\"";
        if (!format.face.empty()) {
            body_ += " face=\"";
            appendEscaped(body_, format.face);
            body_ += "\"";
        }
        if (format.points != 0)
            body_ += " style=\"font-size: " + number(format.points) + "pt\"";
        body_ += ">";
    }
    if (format.vertical == VerticalPosition::Superscript)
        body_ += "<sup>";
    if (format.vertical == VerticalPosition::Subscript)
        body_ += "<sub>";
    if (format.strike)
        body_ += "<strike>";
    if (format.underline)
        body_ += "<u>";
    if (format.italic)
        body_ += "<i>";
    if (format.bold)
        body_ += "<b>";
    // The format is kept because closeRun must close what was opened, not what the next text asks
    // for.
    open_ = format;
    runOpen_ = true;
}

void DocumentHtml::closeRun() {
    if (!runOpen_)
        return;
    if (open_.bold)
        body_ += "</b>";
    if (open_.italic)
        body_ += "</i>";
    if (open_.underline)
        body_ += "</u>";
    if (open_.strike)
        body_ += "</strike>";
    if (open_.vertical == VerticalPosition::Subscript)
        body_ += "</sub>";
    if (open_.vertical == VerticalPosition::Superscript)
        body_ += "</sup>";
    // Must stay the same test as the one that opened the font element, or the tags no longer pair
    // up.
    if (!open_.face.empty() || !open_.colour.empty() || open_.points != 0)
        body_ += "</font>";
    runOpen_ = false;
}

void DocumentHtml::text(std::string_view text, const RunFormat& format) {
    assert(inParagraph_);
    // Empty text returns before anything is touched, so it neither uses up a pending page break
    // nor opens a run.
    if (text.empty())
        return;
    if (pageBreak_) {
        pageBreak_ = false;
        lineBreak();
    }
    // Text in the same format continues the open run: "ab" and then "cd", both bold, give one b
    // element around "abcd".
    if (!runOpen_ || !(open_ == format)) {
        closeRun();
        openRun(format);
    }
    appendEscaped(body_, text);
    // The bare text is stored unescaped and without regard to runs, so a question tag split
    // between two formats is still found whole by placeIn.
    plain_ += text;
    paragraphEmpty_ = false;
}

// The run stays open, so the break lands inside its elements and the text after it goes on in the
// same formatting.
void DocumentHtml::lineBreak() {
    assert(inParagraph_);
    body_ += "<br/>\n";
    plain_ += '\n';
    paragraphEmpty_ = false;
}

void DocumentHtml::pageBreak() {
    assert(inParagraph_);
    // Only remembered here; the next text or picture turns it into a line break. At the start of a
    // paragraph it is ignored, and several in a row make one break.
    pageBreak_ = !paragraphEmpty_;
}

void DocumentHtml::picture(std::string_view file, int width, int height,
                           PicturePlacement placement) {
    assert(inParagraph_);
    if (pageBreak_) {
        pageBreak_ = false;
        lineBreak();
    }
    // Closing the run keeps the picture outside the formatting elements; the next text opens them
    // again. A picture adds nothing to the bare text.
    closeRun();
    body_ += "<img src=\"";
    appendEscaped(body_, file);
    body_ += "\" align=\"";
    body_ += placement == PicturePlacement::Inline ? "bottom" : "left";
    body_ += "\" width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) +
             "\" border=\"0\"/>\n";
    paragraphEmpty_ = false;
}

void DocumentHtml::beginLink(std::string_view target) {
    assert(inParagraph_);
    // Anchors cannot nest in HTML, so a second link ends the first.
    if (inLink_)
        endLink();
    // The run must be closed before the anchor opens, otherwise the anchor would start inside the
    // run's elements and end outside them.
    closeRun();
    body_ += "<a href=\"";
    appendEscaped(body_, target);
    body_ += "\">";
    inLink_ = true;
}

void DocumentHtml::endLink() {
    if (!inLink_)
        return;
    // The run opened inside the link closes first, for the same nesting reason.
    closeRun();
    body_ += "</a>";
    inLink_ = false;
}

void DocumentHtml::endParagraph() {
    assert(inParagraph_);
    endLink();
    closeRun();
    // A paragraph with no text, break or picture gets a line break, since an empty p element would
    // take up no line on the page.
    if (paragraphEmpty_)
        body_ += "<br/>\n";
    body_ += "</p>\n";
    plain_ += '\n';
    inParagraph_ = false;
}

void DocumentHtml::beginList(ListKind kind, std::string_view type, int start) {
    if (kind == ListKind::Bulleted) {
        body_ += "<ul>\n";
    } else {
        body_ += "<ol";
        // Type "1" and start 1 are HTML's defaults and are left out. Bullets ignore both
        // arguments.
        if (!type.empty() && type != "1")
            body_ += " type=\"" + std::string(type) + "\"";
        if (start != 1)
            body_ += " start=\"" + std::to_string(start) + "\"";
        body_ += ">\n";
    }
    // The stack of kinds lets endList pick the right closing tag for nested lists, innermost
    // first.
    listKinds_.push_back(kind);
}

void DocumentHtml::endList() {
    assert(!listKinds_.empty());
    body_ += listKinds_.back() == ListKind::Bulleted ? "</ul>\n" : "</ol>\n";
    listKinds_.pop_back();
}

void DocumentHtml::beginListItem() {
    body_ += "<li>";
}

void DocumentHtml::endListItem() {
    body_ += "</li>\n";
}

void DocumentHtml::beginTable(int width) {
    body_ += "<table";
    if (width > 0)
        body_ += " width=\"" + std::to_string(width) + "\"";
    body_ += " cellpadding=\"4\" cellspacing=\"0\">\n";
}

void DocumentHtml::beginRow() {
    body_ += "\t<tr valign=\"top\">\n";
}

void DocumentHtml::beginCell(const CellFormat& format) {
    body_ += "\t\t<td";
    // Spans of 1 are the HTML default and a width of 0 means unknown, so neither is written.
    if (format.columnSpan > 1)
        body_ += " colspan=\"" + std::to_string(format.columnSpan) + "\"";
    if (format.rowSpan > 1)
        body_ += " rowspan=\"" + std::to_string(format.rowSpan) + "\"";
    if (format.width > 0)
        body_ += " width=\"" + std::to_string(format.width) + "\"";
    body_ += " style=\"";
    if (!format.borders.empty())
        body_ += format.borders + "; ";
    body_ += "padding: 0.04in\">";
}

void DocumentHtml::endCell() {
    body_ += "\t\t</td>\n";
    // The TAB keeps the texts of neighbouring cells apart in the bare text.
    plain_ += '\t';
}

void DocumentHtml::endRow() {
    body_ += "\t</tr>\n";
}

void DocumentHtml::endTable() {
    body_ += "</table>\n";
}

// Nothing is closed here, so call it once paragraphs, lists and tables have been ended. It changes
// no state.
std::string DocumentHtml::html() const {
    return "<!DOCTYPE html>\n<html>\n<head>\n\t<meta http-equiv=\"content-type\" "
           "content=\"text/html; charset=utf-8\"/>\n\t<title></title>\n</head>\n"
           "<body lang=\"ru-RU\" text=\"#000000\" link=\"#000080\" vlink=\"#800000\" "
           "dir=\"ltr\">" +
           body_ + "</body>\n</html>\n";
}

} // namespace zolvaro
