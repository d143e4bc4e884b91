// The records other editor windows leave in the runtime folder, on any
// bytes: reading one either refuses it with an error or gives values that
// write and read back to the same values.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "FuzzSupport.h"
#include "common/runtime/DocumentWindowRecords.h"

namespace {

// The identities are compared with their own Equals and the remaining fields directly. A field
// missing from this list could change in the round trip unnoticed, so a new request field belongs
// here too.
bool SameRequest(const sw::SaveAllRequest& a, const sw::SaveAllRequest& b)
{
    return a.token == b.token && a.requester.Equals(b.requester) && a.target.Equals(b.target) &&
           a.createdAtMs == b.createdAtMs && a.expiresAtMs == b.expiresAtMs && a.resultDeadlineMs == b.resultDeadlineMs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    nlohmann::json record;
    // Bytes that are not JSON, empty input included, make the parse throw and end the run before
    // either record reader is tried.
    try {
        record = nlohmann::json::parse(bytes);
    } catch (const std::exception&) {
        return 0;
    }

    // Each reader has its own try block, so a record refused as an identity is still tried as a
    // save request.
    try {
        const sw::DocumentWindowIdentity identity = sw::DocumentWindowIdentityFromJson(record);
        // The value goes through serialised text and a fresh parse, so the written form is tested
        // along with the conversion to JSON.
        const nlohmann::json again = nlohmann::json::parse(
            sw::SerializeDocumentWindowRecord(sw::DocumentWindowIdentityToJson(identity)));
        swfuzz::Require(sw::DocumentWindowIdentityFromJson(again).Equals(identity),
                        "an identity that reads writes and reads back the same", bytes);
    } catch (const std::exception&) {
    }

    try {
        const sw::SaveAllRequest request = sw::SaveAllRequestFromJson(record);
        const nlohmann::json again =
            nlohmann::json::parse(sw::SerializeDocumentWindowRecord(sw::SaveAllRequestToJson(request)));
        swfuzz::Require(SameRequest(sw::SaveAllRequestFromJson(again), request),
                        "a request that reads writes and reads back the same", bytes);
    } catch (const std::exception&) {
    }
    return 0;
}
