// The exchange file comes from another process and may be damaged or edited
// by hand. Any input either reads into a pair chart whose aspects can be
// built at every level, or is refused with at least one message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "exchange/exchange_file.h"
#include "exchange/pair_model.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const kelm::ExchangeReading reading =
        kelm::readExchangeText(std::string_view(reinterpret_cast<const char*>(data), size), "fkelmar.ini");
    if (reading.contents.has_value() == !reading.messages.empty()) {
        std::abort();
    }
    if (reading.contents) {
        kelm::CCard card;
        card.charts = reading.contents->charts;
        card.visible = reading.contents->visible;
        card.level = 4;
        const std::string report = card.WriteAspectReport();
        if (card.synastric.size() > 225 || card.privates[0].size() > 105 || report.empty()) {
            std::abort();
        }
    }
    return 0;
}
