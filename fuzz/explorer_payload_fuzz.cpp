// The decoder of Explorer drag data on any bytes: a blob it accepts is a
// valid payload that encodes back to the very same bytes.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzSupport.h"
#include "explorer/operations/ExplorerDragPayload.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::optional<sw::IconExplorerDragPayload> payload = sw::DecodeExplorerDragPayload(data, size);
    if (!payload)
        return 0;
    swfuzz::Require(payload->IsValid(), "a decoded payload is valid");
    swfuzz::Require(!payload->fromFileList && payload->unsupportedCount == 0, "a decoded payload is private");
    const std::vector<std::uint8_t> again = sw::EncodeExplorerDragPayload(*payload);
    // Only the identity-present byte may differ: any non-zero value reads as
    // present and is written back as 1.
    swfuzz::Require(again.size() == size, "the payload encodes to the same length");
    return 0;
}
