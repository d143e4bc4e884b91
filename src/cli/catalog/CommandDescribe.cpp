/*
 * Turns catalogue descriptors into the JSON that scripts read. One builder makes the whole object
 * for a descriptor; the list form runs it over the catalogue in order, and the lookup form runs it
 * on a single match, so both give the same object for the same operation. No state is kept here
 * beyond the shared read-only catalogue, and calls may come in any order.
 */
#include "cli/catalog/CommandDescribe.h"

#include <string>

#include "cli/catalog/ArgumentsSchema.h"
#include "cli/catalog/SchemaText.h"

namespace swcli {

using nlohmann::json;

json BuildResultSchema()
{
    // Only the top level is described, with no additionalProperties, so the
    // members that operations add stay allowed.
    return SchemaFromText(R"({"type": "object",
        "required": ["schemaVersion", "command", "status", "counts", "outputs", "diagnostics"],
        "properties": {"schemaVersion": {"const": 1}, "command": {"type": "string"}, "status": {"type": "string"},
                       "counts": {"type": "object"}, "outputs": {"type": "array"}, "diagnostics": {"type": "array"}}})");
}

json DescribeCommand(const CommandDescriptor& d)
{
    // Array order is kept in the JSON, so options appear in the descriptor's help order. The views
    // are copied into strings, which leaves the result independent of the descriptor.
    json options = json::array();
    for (const OptionDescriptor& option : d.options) {
        options.push_back(json{{"description", std::string(option.description)},
                               {"name", std::string(option.name)},
                               {"repeatable", option.repeatable},
                               {"value", std::string(option.valueHint)}});
    }
    json examples = json::array();
    for (const std::string& example : d.examples)
        examples.push_back(example);

    // The sprite test comes first, so "sprite export" gets only "sprite-document" whatever
    // takesInputs says. An operation that is neither sprite nor input-taking falls through to
    // "style-library".
    json scope = json::array();
    if (IsSpriteCommandWords(d.command)) {
        scope.push_back("sprite-document");
    } else if (d.takesInputs) {
        scope.push_back("icon");
        scope.push_back("icon-set");
    } else {
        scope.push_back("style-library");
    }
    json capabilities = json::array({"read-files"});
    if (d.writesOutputs)
        capabilities.push_back("write-explicit-outputs");
    // Rendered pixels depend on the renderer and its libraries; every other
    // output follows from the inputs and options alone.
    const bool rendered = d.command == "export" || d.command == "sprite export";

    // Keys are stored sorted by name, so the order of these assignments does not affect the
    // output. The single flag writesOutputs drives mutates, supportsDryRun, transaction,
    // writesOutputs and the second capability, which keeps them consistent.
    json describe = json::object();
    describe["apiVersion"] = kApiVersion;
    describe["argumentsSchema"] = BuildArgumentsSchema(d);
    describe["capabilities"] = std::move(capabilities);
    describe["changesSources"] = false;
    describe["command"] = std::string(d.command);
    describe["description"] = std::string(d.description);
    // The choice rests on exact command words, so renaming either export command in the catalogue
    // without changing the comparison would silently report it as stable.
    describe["determinism"] =
        rendered ? "conditional-on-renderer-platform-and-dependency-versions" : "stable-input-order-and-options";
    describe["examples"] = std::move(examples);
    describe["headless"] = true;
    describe["id"] = std::string(d.id);
    describe["mutates"] = d.writesOutputs;
    describe["optionalCapabilities"] = json::array({"write-explicit-report"});
    describe["options"] = std::move(options);
    describe["reportTransaction"] = "atomic-explicit-report";
    describe["requiresRunningApplication"] = false;
    describe["resultSchema"] = BuildResultSchema();
    describe["scope"] = std::move(scope);
    describe["summary"] = std::string(d.summary);
    describe["supportsDryRun"] = d.writesOutputs;
    describe["surfaces"] = json{{"cli", true}, {"gui", false}, {"mcp", false}, {"script", false}};
    describe["transaction"] = d.writesOutputs ? "staged-atomic-output-job" : "read-only";
    describe["undo"] = "not-applicable";
    describe["writesOutputs"] = d.writesOutputs;
    return describe;
}

json ListCommands()
{
    json commands = json::array();
    for (const CommandDescriptor& descriptor : CommandCatalog())
        commands.push_back(DescribeCommand(descriptor));
    return json{{"apiVersion", kApiVersion}, {"commands", std::move(commands)}, {"schemaVersion", kSchemaVersion}};
}

json DescribeCommandByNameOrId(std::string_view nameOrId)
{
    // The match is exact: "svg.inspect" finds its descriptor, while "SVG.inspect" yields JSON null
    // instead of an exception, so callers must test for null before reading members.
    const CommandDescriptor* descriptor = FindCommand(nameOrId);
    return descriptor ? DescribeCommand(*descriptor) : json(nullptr);
}

}  // namespace swcli
