// Fuzz target: the creator's own reader of .docx documents, on a whole
// archive or on a main part inside a small archive with its relationships,
// a picture and a hyperlink to name. It must end within the sanitizers and
// either read the document into HTML naming every picture it gives, or
// decline or refuse it with a reason.
#include "document_fuzzing.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string relationships =
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    fuzzing::readAndCheck(
        data, size, DocumentFormat::WordProcessingMarkup,
        {{"_rels/.rels",
          relationships +
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
              "2006/relationships/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
         {"word/_rels/document.xml.rels",
          relationships +
              "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/"
              "2006/relationships/image\" Target=\"media/image1.png\"/><Relationship Id=\"rId2\" "
              "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              "hyperlink\" Target=\"https://example.org/\" TargetMode=\"External\"/>"
              "</Relationships>"},
         {"word/media/image1.png", fuzzing::smallPicture()}},
        "word/document.xml");
    return 0;
}
