// Fuzz target: the creator's own reader of .odt documents, on a whole archive
// or on a content part inside a small archive with a picture and an embedded
// object's folder to name. It must end within the sanitizers and either read
// the document into HTML naming every picture it gives, or decline or refuse
// it with a reason.
#include "document_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    fuzzing::readAndCheck(data, size, DocumentFormat::OpenDocumentText,
                          {{"mimetype", "application/vnd.oasis.opendocument.text"},
                           {"Pictures/p.png", fuzzing::smallPicture()},
                           {"Object 1/content.xml",
                            "<math:math xmlns:math=\"http://www.w3.org/1998/Math/MathML\"/>"}},
                          "content.xml");
    return 0;
}
