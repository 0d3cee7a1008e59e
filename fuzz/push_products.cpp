// The push service's product list, read by VelaPushProductListParser as it
// reads a finished answer, and the products' expiry dates.
#include "Classes/push/VelaPushProductListParser.h"
#include "FuzzInput.h"

namespace {

struct Receiver {
    int deliveries = 0;
    void take(const VelaPushProductList& products) { ++deliveries; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::quietLog();
    auto receiver = std::make_shared<Receiver>();
    auto parser = std::make_shared<VelaPushProductListParser>(
        VelaPushProductListAction(std::weak_ptr<Receiver>(receiver), &Receiver::take));
    parser->parseData(platform::Data(data, data + size));
    // The action hears at most once.
    if (receiver->deliveries > 1) {
        __builtin_trap();
    }
    VelaPushProductListParser::expiryDateFromString(std::string(fuzz::textOf(data, size)));
    return 0;
}
