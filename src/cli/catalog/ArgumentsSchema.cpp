/*
 * Turns a command's option table into a schema of the arguments that command accepts.
 * BuildArgumentsSchema first makes the properties, then gathers input, output and per-command
 * rules into one list in which every rule must hold. The rules refer to options by the same
 * dash-less keys as the properties, so renaming an option means changing both.
 */
#include "cli/catalog/ArgumentsSchema.h"

#include <string>

#include "cli/catalog/SchemaText.h"

namespace swcli {

namespace {

using nlohmann::json;

json Required(std::initializer_list<std::string_view> names)
{
    json list = json::array();
    for (std::string_view name : names)
        list.push_back(std::string(name));
    return json{{"required", std::move(list)}};
}

json InputModeChoice()
{
    // A branch needs its own name and refuses the other two, so giving none or several matches no
    // branch. With input and input-dir both present, the first two branches refuse each other's
    // name and the third lacks files-from.
    return json{{"oneOf", json::array({BuildExclusiveRequirement("input", {"input-dir", "files-from"}),
                                       BuildExclusiveRequirement("input-dir", {"input", "files-from"}),
                                       BuildExclusiveRequirement("files-from", {"input", "input-dir"})})}};
}

json OutputModeChoice()
{
    return json{{"oneOf", json::array({BuildExclusiveRequirement("output", {"output-dir"}),
                                       BuildExclusiveRequirement("output-dir", {"output"})})}};
}

// Expects the command words ("sprite rename"), not the dotted id. A command without a branch, such
// as "inspect", adds nothing.
void AppendOperationRules(std::string_view command, json& rules)
{
    if (command == "export") {
        rules.push_back(Required({"type", "sizes"}));
        // The required inside the if matters: properties alone also holds when type is absent.
        // Size 512 passes the option's own limit of 2048 but fails here for ico.
        rules.push_back(SchemaFromText(R"({"if": {"properties": {"type": {"const": "ico"}}, "required": ["type"]},
                                           "then": {"properties": {"sizes": {"items": {"maximum": 256}}}}})"));
    }
    // A const is not checked on a missing property, so round-coordinates must be required as well
    // as true.
    if (command == "optimize")
        rules.push_back(SchemaFromText(R"({"if": {"required": ["decimal-places"]},
                                           "then": {"properties": {"round-coordinates": {"const": true}},
                                                    "required": ["round-coordinates"]}})"));
    if (command == "sprite inspect" || command == "sprite duplicate" || command == "sprite rename" ||
        command == "sprite remove" || command == "sprite reorder")
        rules.push_back(Required({"entry-id"}));
    if (command == "sprite export") {
        json all = SchemaFromText(R"({"required": ["all", "output-dir"], "properties": {"all": {"const": true}},
                                      "not": {"required": ["entry-id"]}})");
        // The first branch tests mere presence, so entry-id together with "all": false is refused
        // too.
        rules.push_back(json{{"oneOf", json::array({BuildExclusiveRequirement("entry-id", {"all"}), std::move(all)})}});
        // A missing type falls into the else branch and is treated like svg, which refuses sizes
        // and current-color.
        rules.push_back(SchemaFromText(R"({"if": {"properties": {"type": {"const": "png"}}, "required": ["type"]},
                                           "then": {"required": ["sizes"]},
                                           "else": {"not": {"anyOf": [{"required": ["sizes"]},
                                                                      {"required": ["current-color"]}]}}})"));
        rules.push_back(SchemaFromText(R"({"if": {"required": ["output"]},
                                           "then": {"properties": {"sizes": {"maxItems": 1}}}})"));
    }
    // This chain picks at most one rule set; sprite reorder and sprite rename add theirs to the
    // entry-id rule from above.
    if (command == "sprite reorder")
        rules.push_back(Required({"position"}));
    else if (command == "sprite rename")
        rules.push_back(SchemaFromText(R"({"anyOf": [{"required": ["name"]}, {"required": ["new-id"]}]})"));
    else if (command == "style list" || command == "palette apply")
        rules.push_back(Required({"library"}));
    else if (command == "style inspect" || command == "style apply")
        rules.push_back(Required({"library", "style-key"}));
    else if (command == "sprite resource-update")
        rules.push_back(Required({"resource-id", "resource-file"}));
    else if (command == "color replace")
        rules.push_back(Required({"from", "to"}));
    else if (command == "resize")
        rules.push_back(Required({"width", "height"}));
    else if (command == "transform flip")
        rules.push_back(Required({"axis"}));
    else if (command == "transform rotate")
        rules.push_back(Required({"angle"}));
    else if (command == "stroke")
        rules.push_back(SchemaFromText(R"({"anyOf": [{"required": ["width"]}, {"required": ["cap"]},
                                                     {"required": ["join"]}, {"required": ["color"]}]})"));
    else if (command == "make-versions") {
        rules.push_back(Required({"versions"}));
        rules.push_back(SchemaFromText(R"({"if": {"required": ["output"]},
                                           "then": {"properties": {"versions": {"maxItems": 1},
                                                                   "input": {"maxItems": 1}}}})"));
    } else if (command == "auto-gradient")
        rules.push_back(SchemaFromText(R"({"if": {"required": ["current-color"]},
                                           "then": {"properties": {"convert-current-color": {"const": true}},
                                                    "required": ["convert-current-color"]}})"));
}

}  // namespace

// The other name is needed because JSON Schema does not allow an empty anyOf.
json BuildExclusiveRequirement(std::string_view name, std::initializer_list<std::string_view> others)
{
    json anyOf = json::array();
    for (std::string_view other : others)
        anyOf.push_back(Required({other}));
    return json{{"required", json::array({std::string(name)})}, {"not", json{{"anyOf", std::move(anyOf)}}}};
}

json BuildArgumentsSchema(const CommandDescriptor& descriptor)
{
    json properties = json::object();
    for (const OptionDescriptor& option : descriptor.options) {
        if (option.id == OptionId::Help)
            continue;
        json property = option.schema;
        property["description"] = std::string(option.description);
        property["x-cli-option"] = std::string(option.name);
        property["x-cli-repeatable"] = option.repeatable;
        // substr(2) turns "--entry-id" into "entry-id" and throws on a name shorter than two
        // characters. Two options of one name would leave just the later one.
        properties[std::string(option.name.substr(2))] = std::move(property);
    }

    json rules = json::array();
    // Tested before takesInputs, because sprite commands set that flag too but have no directory
    // or list option to choose from.
    if (IsSpriteCommandWords(descriptor.command)) {
        rules.push_back(Required({"input"}));
    } else if (descriptor.takesInputs) {
        rules.push_back(InputModeChoice());
        rules.push_back(
            SchemaFromText(R"({"if": {"properties": {"recursive": {"const": true}}, "required": ["recursive"]},
                                           "then": {"required": ["input-dir"]}})"));
    }
    if (descriptor.writesOutputs)
        rules.push_back(OutputModeChoice());
    AppendOperationRules(descriptor.command, rules);

    json schema = json::object();
    schema["$schema"] = "https://json-schema.org/draft/2020-12/schema";
    schema["type"] = "object";
    schema["properties"] = std::move(properties);
    // This looks at the properties above and not at names inside allOf, so a rule requiring an
    // option missing from the list could never be met.
    schema["additionalProperties"] = false;
    schema["allOf"] = std::move(rules);
    return schema;
}

}  // namespace swcli
