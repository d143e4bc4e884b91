/*
 * Checks the JSON that describes commands to other programs. ListCommands returns the whole
 * catalogue, DescribeCommandByNameOrId returns one entry of it, and BuildArgumentsSchema writes
 * the rules that a set of arguments has to meet. The tests compare members that are the same for
 * all operations, members derived from an operation's kind, and the position and content of the
 * schema rules.
 */
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "cli/catalog/ArgumentsSchema.h"
#include "cli/catalog/CommandDescribe.h"

namespace {

using nlohmann::json;

TEST(CliDescribe, ListHoldsEveryOperationWithTheSameMembers)
{
    const json catalog = swcli::ListCommands();
    EXPECT_EQ(catalog["apiVersion"], 1);
    EXPECT_EQ(catalog["schemaVersion"], 1);
    ASSERT_EQ(catalog["commands"].size(), 31u);
    EXPECT_EQ(catalog["commands"].front()["id"], "svg.inspect");
    EXPECT_EQ(catalog["commands"].back()["id"], "sprite.sort");
    // Copied from the first entry and compared with all the others in the loop, so one literal
    // check at the end covers every operation.
    const json resultSchema = catalog["commands"][0]["resultSchema"];
    std::set<std::string> conditional;
    for (const json& d : catalog["commands"]) {
        SCOPED_TRACE(d["id"].get<std::string>());
        // An exact member count, so adding or dropping a member of the description breaks the test
        // even when no other line names it.
        EXPECT_EQ(d.size(), 23u);
        EXPECT_EQ(d["resultSchema"], resultSchema);
        // Properties are keyed by the option name without its leading dashes, hence "help" rather
        // than "--help".
        EXPECT_FALSE(d["argumentsSchema"]["properties"].contains("help"));
        EXPECT_EQ(d["changesSources"], false);
        EXPECT_EQ(d["headless"], true);
        EXPECT_EQ(d["requiresRunningApplication"], false);
        EXPECT_EQ(d["undo"], "not-applicable");
        EXPECT_EQ(d["reportTransaction"], "atomic-explicit-report");
        EXPECT_EQ(d["optionalCapabilities"], json::array({"write-explicit-report"}));
        EXPECT_EQ(d["surfaces"], (json{{"cli", true}, {"gui", false}, {"mcp", false}, {"script", false}}));
        EXPECT_EQ(d["mutates"], d["writesOutputs"]);
        EXPECT_EQ(d["supportsDryRun"], d["writesOutputs"]);
        // Describing a command on its own has to give exactly the entry that the list holds.
        EXPECT_EQ(d, swcli::DescribeCommandByNameOrId(d["command"].get<std::string>()));
        if (d["determinism"] != "stable-input-order-and-options")
            conditional.insert(d["command"].get<std::string>());
    }
    // The loop collects operations whose result is not promised to depend on input order and
    // options alone; just the two exports qualify.
    EXPECT_EQ(conditional, (std::set<std::string>{"export", "sprite export"}));
    EXPECT_TRUE(swcli::DescribeCommandByNameOrId("nope").is_null());
    // nlohmann::json keeps object keys sorted, so the dumped text is stable and can be compared
    // literally.
    EXPECT_EQ(resultSchema.dump(),
              R"({"properties":{"command":{"type":"string"},"counts":{"type":"object"},"diagnostics":{"type":"array"},)"
              R"("outputs":{"type":"array"},"schemaVersion":{"const":1},"status":{"type":"string"}},)"
              R"("required":["schemaVersion","command","status","counts","outputs","diagnostics"],"type":"object"})");
}

TEST(CliDescribe, DerivedMembers)
{
    struct Case {
        const char* name;
        json scope;
        const char* transaction;
        bool writes;
    };
    // Names and dotted ids are mixed because the lookup takes both. The scope follows what an
    // operation reads, while transaction and capabilities follow whether it writes.
    const Case cases[] = {
        {"inspect", json::array({"icon", "icon-set"}), "read-only", false},
        {"sprite list", json::array({"sprite-document"}), "read-only", false},
        {"style.inspect", json::array({"style-library"}), "read-only", false},
        {"sprite.export", json::array({"sprite-document"}), "staged-atomic-output-job", true},
        {"optimize", json::array({"icon", "icon-set"}), "staged-atomic-output-job", true},
    };
    for (const auto& c : cases) {
        const json d = swcli::DescribeCommandByNameOrId(c.name);
        EXPECT_EQ(d["scope"], c.scope) << c.name;
        EXPECT_EQ(d["transaction"], c.transaction) << c.name;
        EXPECT_EQ(d["writesOutputs"], c.writes) << c.name;
        EXPECT_EQ(d["capabilities"],
                  c.writes ? json::array({"read-files", "write-explicit-outputs"}) : json::array({"read-files"}))
            << c.name;
    }
    // Copies the array out of the temporary description, which is gone after this statement.
    const json options = swcli::DescribeCommandByNameOrId("export")["options"];
    EXPECT_EQ(options[0], (json{{"description", "Input SVG; repeat for multiple explicit files."},
                                {"name", "--input"},
                                {"repeatable", true},
                                {"value", "path"}}));
    EXPECT_EQ(options[10]["name"], "--dry-run");
    // A flag has an empty value hint.
    EXPECT_EQ(options[10]["value"], "");
    EXPECT_EQ(options[10]["repeatable"], false);
}

TEST(CliDescribe, ArgumentsSchemaRules)
{
    // The auto return type drops the reference, so the caller gets a copy of the rules that
    // outlives the temporary schema. The name has to exist, as the lookup result is dereferenced.
    auto rules = [](const char* name) { return swcli::BuildArgumentsSchema(*swcli::FindCommand(name))["allOf"]; };
    // Joins the keys in sorted order, so one comparison proves that no key is missing or extra.
    auto keys = [](const json& object) {
        std::string joined;
        for (const auto& item : object.items())
            joined += item.key() + ",";
        return joined;
    };
    const json schema = swcli::BuildArgumentsSchema(*swcli::FindCommand("inspect"));
    EXPECT_EQ(keys(schema), "$schema,additionalProperties,allOf,properties,type,");
    EXPECT_EQ(schema["$schema"], "https://json-schema.org/draft/2020-12/schema");
    EXPECT_EQ(schema["properties"]["input-dir"]["x-cli-option"], "--input-dir");
    EXPECT_EQ(schema["properties"]["input"]["x-cli-repeatable"], true);
    EXPECT_EQ(rules("inspect").size(), 2u);
    EXPECT_EQ(rules("style list"), json::parse(R"([{"required": ["library"]}])"));
    EXPECT_EQ(rules("style inspect"), json::parse(R"([{"required": ["library", "style-key"]}])"));
    EXPECT_EQ(rules("sprite list"), json::parse(R"([{"required": ["input"]}])"));
    EXPECT_EQ(rules("sprite rename").size(), 4u);
    // Rules are read by position, so inserting one earlier in the array shifts those that follow.
    EXPECT_EQ(rules("sprite rename")[2], json::parse(R"({"required": ["entry-id"]})"));
    EXPECT_EQ(rules("sprite rename")[3].begin().key(), "anyOf");
    EXPECT_EQ(rules("sprite reorder")[3], json::parse(R"({"required": ["position"]})"));
    EXPECT_EQ(rules("export").size(), 5u);
    EXPECT_EQ(rules("sprite export").size(), 5u);
    // Builds one branch of an either-or rule: the first name is required and the listed ones are
    // forbidden.
    EXPECT_EQ(swcli::BuildExclusiveRequirement("output", {"output-dir"}).dump(),
              R"({"not":{"anyOf":[{"required":["output-dir"]}]},"required":["output"]})");
    // Two such branches inside oneOf accept exactly one output mode. With both options given, each
    // branch fails on its "not"; with neither given, each fails on its "required".
    EXPECT_EQ(rules("transform center")[2],
              json::parse(R"({"oneOf": [{"required": ["output"], "not": {"anyOf": [{"required": ["output-dir"]}]}},
                                        {"required": ["output-dir"], "not": {"anyOf": [{"required": ["output"]}]}}]})"));
    // The "required" inside "if" matters: without it an absent recursive would satisfy the
    // condition, and input-dir would be demanded of calls that never asked for recursion.
    EXPECT_EQ(rules("check")[1],
              json::parse(R"({"if": {"properties": {"recursive": {"const": true}}, "required": ["recursive"]},
                              "then": {"required": ["input-dir"]}})"));
}

}  // namespace
