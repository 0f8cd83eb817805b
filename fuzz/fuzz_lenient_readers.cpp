// READNUMBER, READDATE and SPLITLIST on any bytes, with the properties the
// formats rely on: a date read is a real one and survives DATETEXT, and the
// items of a list put back together with their delimiter are the text.
#include "markup/text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace zolvaro;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (std::isnan(READNUMBER(text)))
        std::abort();
    const Date date = READDATE(text);
    if (!date.isEmpty() &&
        (!isValidDate(date.day, date.month, date.year) || READDATE(DATETEXT(date)) != date))
        std::abort();
    for (const char delimiter : {':', '='}) {
        const auto items = SPLITLIST(text, delimiter);
        std::string rebuilt;
        for (std::size_t index = 0; index < items.size(); ++index)
            rebuilt += (index == 0 ? std::string() : std::string(1, delimiter)) + items[index];
        if (rebuilt != text)
            std::abort();
    }
    return 0;
}
