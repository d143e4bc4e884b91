/*
 * Checks which bridge status records the validator accepts and how a record's file name is built.
 * Every case starts from a fresh valid record and applies one change to it, so a wrong verdict
 * points to the rule that change touches. The table pairs values at a limit with values just past
 * it. Input that is not a JSON object is checked separately after the table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/runtime/BridgeStatusRecord.h"

using namespace sw;

using nlohmann::json;

namespace {

// This must stay valid by itself, because the refusals in the table mean something only when the
// change alone causes them. In the state "listening-configured" the two ports have to be equal.
json GoodRecord()
{
    return json{{"schemaVersion", 1},
                {"protocol", "shapewright-mcp-bridge"},
                {"pid", 4321},
                {"instanceId", std::string(32, '0')},
                {"requestedPort", 51234},
                {"actualPort", 51234},
                {"state", "listening-configured"},
                {"version", "1.05"},
                {"bindError", nullptr},
                {"bindAttempts", json::array()},
                {"fallbackAttempted", false}};
}

// Used to replace the null bindError; the cases then spoil one field of it at a time.
json GoodBindError()
{
    return json{{"code", 98}, {"stage", "bind/listen"}, {"source", "errno"}, {"message", "in use"}};
}

struct Case {
    const char* name;
    // Edits the record in place. An empty lambda leaves it as it was, as in the "good" case.
    std::function<void(json&)> change;
    bool valid;
};

TEST(BridgeStatusRecord, Validation)
{
    // Types count as well as values: 1.0 and "1" are refused where the integer 1 is accepted. The
    // pid ends at 2147483647; the LL suffix makes 2^31 a 64-bit value, so it reaches the validator
    // without wrapping.
    const Case cases[] = {
        {"good", [](json&) {}, true},
        {"schema 2", [](json& r) { r["schemaVersion"] = 2; }, false},
        {"schema 1.0", [](json& r) { r["schemaVersion"] = 1.0; }, false},
        {"schema text", [](json& r) { r["schemaVersion"] = "1"; }, false},
        {"no protocol", [](json& r) { r.erase("protocol"); }, false},
        {"pid 0", [](json& r) { r["pid"] = 0; }, false},
        {"pid 2^31", [](json& r) { r["pid"] = 2147483648LL; }, false},
        {"pid max", [](json& r) { r["pid"] = 2147483647; }, true},
        {"upper id", [](json& r) { r["instanceId"] = std::string(31, '0') + "A"; }, false},
        {"id 31", [](json& r) { r["instanceId"] = std::string(31, 'a'); }, false},
        {"id 33", [](json& r) { r["instanceId"] = std::string(33, 'a'); }, false},
        {"configured mismatch", [](json& r) { r["actualPort"] = 1; }, false},
        {"fallback 0",
         [](json& r) {
             r["state"] = "listening-fallback";
             r["actualPort"] = 0;
         },
         false},
        {"fallback other",
         [](json& r) {
             // Port 7 differs from the requested 51234, which this state allows. fallbackAttempted
             // is still false here, so the validator does not tie it to the state.
             r["state"] = "listening-fallback";
             r["actualPort"] = 7;
         },
         true},
        {"failed nonzero", [](json& r) { r["state"] = "failed"; }, false},
        {"failed zero",
         [](json& r) {
             // A failed bridge has no port: the case before keeps 51234 and is refused, while 0
             // passes.
             r["state"] = "failed";
             r["actualPort"] = 0;
         },
         true},
        {"requested 0 not-started",
         [](json& r) {
             r["state"] = "not-started";
             // The actual port is 0 as well, yet the record is refused: the requested port may not
             // be 0 even when nothing was started.
             r["requestedPort"] = 0;
             r["actualPort"] = 0;
         },
         false},
        {"negative actual",
         [](json& r) {
             r["state"] = "listening-fallback";
             r["actualPort"] = -1;
         },
         false},
        {"unknown state", [](json& r) { r["state"] = "running"; }, false},
        {"empty version", [](json& r) { r["version"] = ""; }, false},
        {"long version", [](json& r) { r["version"] = std::string(65, '1'); }, false},
        {"no bindError", [](json& r) { r.erase("bindError"); }, false},
        {"bindError object", [](json& r) { r["bindError"] = GoodBindError(); }, true},
        {"bindError winsock",
         [](json& r) {
             r["bindError"] = GoodBindError();
             r["bindError"]["source"] = "winsock";
         },
         true},
        {"bindError bad source",
         [](json& r) {
             r["bindError"] = GoodBindError();
             r["bindError"]["source"] = "x";
         },
         false},
        {"bindError no message",
         [](json& r) {
             r["bindError"] = GoodBindError();
             r["bindError"].erase("message");
         },
         false},
        {"bindError 4096",
         [](json& r) {
             r["bindError"] = GoodBindError();
             // The limit includes 4096 characters; the next case has one more and is refused.
             r["bindError"]["message"] = std::string(4096, 'm');
         },
         true},
        {"bindError 4097",
         [](json& r) {
             r["bindError"] = GoodBindError();
             r["bindError"]["message"] = std::string(4097, 'm');
         },
         false},
        {"bindError code 2^31",
         [](json& r) {
             r["bindError"] = GoodBindError();
             r["bindError"]["code"] = 2147483648LL;
         },
         false},
        {"bindError array", [](json& r) { r["bindError"] = json::array(); }, false},
    };
    for (const Case& c : cases) {
        json record = GoodRecord();
        c.change(record);
        EXPECT_EQ(ValidateBridgeStatusRecord(record), c.valid) << c.name;
    }
    // Other kinds of JSON have to give false, not an exception from a field lookup.
    EXPECT_FALSE(ValidateBridgeStatusRecord(json::array()));
    EXPECT_FALSE(ValidateBridgeStatusRecord(json("text")));
}

TEST(BridgeStatusRecord, FileBaseName)
{
    // The name joins the pid and the instance id, with no folder or extension.
    EXPECT_EQ(BuildRuntimeRecordFileName(GoodRecord()), "bridge-4321-" + std::string(32, '0'));
    json missing = GoodRecord();
    missing.erase("instanceId");
    // Unlike the validator, the name builder throws when a field is missing.
    EXPECT_THROW(BuildRuntimeRecordFileName(missing), nlohmann::json::exception);
}

}  // namespace
