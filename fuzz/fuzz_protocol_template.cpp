// Normalises any bytes as a protocol template and fills the result with a
// small fixed session. Either must end; normalisation must either succeed,
// leaving no "]" behind the first "[", or give one of its two error texts.
#include "protocol/core/protocol_filling.h"
#include "protocol/core/protocol_template.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

using namespace zolvaro;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const PreparedTemplate prepared = CLEARMYTAG(bytes);
    if (!prepared.succeeded() && prepared.error != notATemplateError() &&
        prepared.error != bracketCountError())
        std::abort();
    // Normalisation stops only when no "]" stands behind the first "[".
    const std::size_t open = prepared.text.find('[');
    if (open != std::string::npos && prepared.text.find(']', open) != std::string::npos)
        std::abort();

    ProtocolFacts facts;
    facts.userName = "TABLEA !!\\par {";
    facts.title = "NUMTEST";
    std::vector<QuestionRecord> records(2);
    records[0].answer1 = "!!";
    records[1].verdict = Verdict::Right;
    const SessionSummary summary = summarizeSession(records, 2);
    for (std::string_view text : {prepared.text, std::string(bytes)}) {
        const auto protocol = fillProtocol(text, facts, summary, records);
        if (!protocol && !isNoProtocolTemplate(text))
            std::abort();
    }
    return 0;
}
