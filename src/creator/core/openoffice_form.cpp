// LibreOffice's HTML in OpenOffice.org's form: names in capitals, CR LF,
// Windows-1251.
//
// The names are found by a small scanner over the markup: "<" followed by a
// letter starts a tag, "</" followed by a letter an end tag; "<!" and "<?"
// start a comment or a declaration, copied as they stand; any other "<" is
// text. Inside a tag an attribute name runs up to a blank, "=", "/" or ">";
// its value, quoted or not, is copied as it stands. A tag or a quoted value
// that never ends runs to the end of the text.
#include "creator/core/openoffice_form.h"

#include "markup/windows1251.h"

namespace zolvaro {

namespace {

bool isLetter(char byte) {
    return (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z');
}

bool isBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\f';
}

char capital(char byte) {
    return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - 32) : byte;
}

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view word) {
    if (text.size() - at < word.size())
        return false;
    for (std::size_t index = 0; index < word.size(); ++index) {
        if (capital(text[at + index]) != capital(word[index]))
            return false;
    }
    return true;
}

class NameCapitals {
public:
    explicit NameCapitals(std::string_view html) : html_(html) { output_.reserve(html.size()); }

    std::string run() {
        while (at_ < html_.size()) {
            if (html_[at_] != '<') {
                output_ += html_[at_++];
            } else if (at_ + 1 < html_.size() && isLetter(html_[at_ + 1])) {
                startTag();
            } else if (html_.substr(at_, 2) == "</" && at_ + 2 < html_.size() &&
                       isLetter(html_[at_ + 2])) {
                output_ += "</";
                at_ += 2;
                name();
                copyThrough('>');
            } else if (html_.substr(at_, 4) == "<!--") {
                copyThrough("-->");
            } else if (html_.substr(at_, 2) == "<!" || html_.substr(at_, 2) == "<?") {
                copyThrough(">");
            } else {
                output_ += html_[at_++];
            }
        }
        return std::move(output_);
    }

private:
    // A name in capitals, up to a blank, "=", "/" or ">"; at least one byte.
    void name() {
        do
            output_ += capital(html_[at_++]);
        while (at_ < html_.size() && !isBlank(html_[at_]) && html_[at_] != '=' &&
               html_[at_] != '/' && html_[at_] != '>');
    }

    void copyThrough(std::string_view end) {
        const std::size_t found = html_.find(end, at_);
        const std::size_t stop =
            found == std::string_view::npos ? html_.size() : found + end.size();
        output_.append(html_.substr(at_, stop - at_));
        at_ = stop;
    }

    void copyThrough(char end) { copyThrough(std::string_view(&end, 1)); }

    void startTag() {
        const std::size_t nameStart = ++at_;
        output_ += '<';
        name();
        const std::string_view element = html_.substr(nameStart, at_ - nameStart);
        while (at_ < html_.size()) {
            const char byte = html_[at_];
            if (byte == '>') {
                output_ += html_[at_++];
                break;
            }
            if (isBlank(byte) || byte == '/') {
                output_ += html_[at_++];
            } else if (byte == '=') {
                output_ += html_[at_++];
                value();
            } else {
                name();
            }
        }
        if (element.size() == 5 && startsWithIgnoringCase(element, 0, "style"))
            rawText("</style");
        else if (element.size() == 6 && startsWithIgnoringCase(element, 0, "script"))
            rawText("</script");
    }

    // An attribute value behind "=": blanks, then a quoted or a bare value.
    void value() {
        while (at_ < html_.size() && isBlank(html_[at_]))
            output_ += html_[at_++];
        if (at_ == html_.size())
            return;
        const char quote = html_[at_];
        if (quote == '"' || quote == '\'') {
            output_ += html_[at_++];
            copyThrough(quote);
            return;
        }
        while (at_ < html_.size() && !isBlank(html_[at_]) && html_[at_] != '>')
            output_ += html_[at_++];
    }

    // The contents of a style or script element, copied up to its end tag.
    void rawText(std::string_view endTag) {
        std::size_t stop = at_;
        while (stop < html_.size() && !startsWithIgnoringCase(html_, stop, endTag))
            ++stop;
        output_.append(html_.substr(at_, stop - at_));
        at_ = stop;
    }

    std::string_view html_;
    std::size_t at_ = 0;
    std::string output_;
};

std::string withCarriageReturns(std::string_view text) {
    std::string result;
    result.reserve(text.size() + text.size() / 32);
    for (std::size_t index = 0; index < text.size(); ++index) {
        if (text[index] == '\n' && (index == 0 || text[index - 1] != '\r'))
            result += '\r';
        result += text[index];
    }
    return result;
}

} // namespace

std::string openOfficeFormOf(std::string_view html) {
    const std::string capitals = NameCapitals(html).run();
    return utf8ToWindows1251(withCarriageReturns(capitals), Unmappable::NumericCharacterReference);
}

} // namespace zolvaro
