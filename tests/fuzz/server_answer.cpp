// Server answers in the Protocol Buffers wire format: any bytes decode or are refused, and
// what decodes encodes to bytes that decode to the same record.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.hpp"
#include "services/ProtoDataUtility.hpp"

namespace {

template <class T>
void RoundTrip(std::string_view bytes) {
    auto record = ProtoDataUtility::Deserialize<T>(bytes);
    if (!record) return;
    const ProtoBytes again = ProtoDataUtility::Serialize(*record);
    auto second = ProtoDataUtility::Deserialize<T>(again.Bytes());
    fuzz::Check(second.has_value(), "an encoded record does not decode");
    fuzz::Check(ProtoDataUtility::Serialize(*second).Bytes() == again.Bytes(), "a record does not read back to itself");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RoundTrip<BaseResponse>(bytes);
    RoundTrip<TableQueryResponse>(bytes);
    return 0;
}
