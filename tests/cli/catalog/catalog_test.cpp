/*
 * Pins the command catalogue: which operations exist, in which order, with which options, and how
 * they are looked up. Names, Ids and Get reduce descriptors to plain values for comparison. One
 * test walks the whole catalogue and checks the rules that relate a descriptor's flags to its
 * options; others spell out selected lists literally, so that an accidental change shows. The last
 * tests check that the option builders share no state, that lookup is exact, and that concurrent
 * callers get the same catalogue object.
 */
#include <algorithm>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "cli/catalog/CommandCatalog.h"

namespace {

using swcli::CommandCatalog;
using swcli::CommandDescriptor;
using swcli::FindCommand;
using swcli::OptionId;
using swcli::OptionList;

// Keeps order and duplicates, which lets the callers compare whole option lists and detect a
// repeated name.
std::vector<std::string> Names(const OptionList& options)
{
    std::vector<std::string> names;
    for (const auto& option : options)
        names.emplace_back(option.name);
    return names;
}

// The cast gives plain integers, so the expected lists can be written as enumerator values.
std::vector<int> Ids(const OptionList& options)
{
    std::vector<int> ids;
    for (const auto& option : options)
        ids.push_back(static_cast<int>(option.id));
    return ids;
}

// Pass just words that the catalogue holds: the check is non-fatal, as ASSERT cannot be used in a
// function that returns a value, and the pointer is dereferenced after it. The reference points
// into the catalogue itself.
const CommandDescriptor& Get(std::string_view words)
{
    const CommandDescriptor* descriptor = FindCommand(words);
    EXPECT_NE(descriptor, nullptr) << words;
    return *descriptor;
}

TEST(CliCatalog, HoldsTheOperationsInOrder)
{
    // Order is part of the comparison, because the list of commands and the general help are
    // tested by position. A new operation has to be added here, and the count of 31 in the
    // describe and help tests has to follow.
    const std::vector<std::string> expected = {"svg.inspect",
                                               "svg.check",
                                               "icon.export",
                                               "svg.optimize",
                                               "style.list",
                                               "style.inspect",
                                               "style.apply",
                                               "icon.center",
                                               "icon.fit",
                                               "icon.rotate",
                                               "icon.flip",
                                               "color.replace",
                                               "color.to-current-color",
                                               "stroke.change",
                                               "icon.outline-strokes",
                                               "icon.resize",
                                               "icon.make-versions",
                                               "color.apply-palette",
                                               "paint.auto-gradient",
                                               "sprite.list",
                                               "sprite.inspect",
                                               "sprite.resources",
                                               "sprite.create",
                                               "sprite.add",
                                               "sprite.duplicate",
                                               "sprite.rename",
                                               "sprite.remove",
                                               "sprite.reorder",
                                               "sprite.export",
                                               "sprite.resource-update",
                                               "sprite.sort"};
    std::vector<std::string> ids;
    for (const auto& descriptor : CommandCatalog())
        ids.emplace_back(descriptor.id);
    EXPECT_EQ(ids, expected);
}

TEST(CliCatalog, KeepsItsInvariants)
{
    std::set<std::string_view> ids, commands;
    for (const auto& d : CommandCatalog()) {
        SCOPED_TRACE(std::string(d.id));
        // insert returns false in second for a value already present, so these two lines reject a
        // duplicate id or command.
        EXPECT_TRUE(ids.insert(d.id).second);
        EXPECT_TRUE(commands.insert(d.command).second);
        // Comparing addresses proves that id and command lead to this very element, not to a copy
        // or to another entry with equal text.
        EXPECT_EQ(FindCommand(d.id), &d);
        EXPECT_EQ(FindCommand(d.command), &d);
        const auto names = Names(d.options);
        auto has = [&](const char* name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        EXPECT_EQ(d.writesOutputs, has("--output") && has("--output-dir") && has("--dry-run"));
        // Together with the line above this means that --dry-run cannot appear without both
        // --output and --output-dir.
        EXPECT_EQ(d.writesOutputs, has("--dry-run"));
        EXPECT_EQ(d.takesInputs, has("--input"));
        for (const char* common : {"--format", "--report", "--overwrite", "--help"}) {
            EXPECT_TRUE(has(common)) << common;
        }
        // A set drops duplicates, so equal sizes mean that no name occurs twice within the
        // operation. The same test follows for identifiers, since two options may differ in name
        // and still share an identifier.
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
        const auto idList = Ids(d.options);
        EXPECT_EQ(std::set<int>(idList.begin(), idList.end()).size(), idList.size());
        // The word before the first space has to be a group, as "sprite" is for "sprite list". A
        // command without a space must not be a group, or the bare word would name both an
        // operation and a list of operations.
        const auto space = d.command.find(' ');
        if (space != std::string_view::npos) {
            EXPECT_TRUE(swcli::IsCommandGroup(d.command.substr(0, space)));
        } else {
            EXPECT_FALSE(swcli::IsCommandGroup(d.command));
        }
        for (const auto& option : d.options) {
            EXPECT_TRUE(option.name.starts_with("--"));
            EXPECT_TRUE(option.schema.is_object());
            // The description is a field of the option itself, so the schema must not carry a
            // second one.
            EXPECT_FALSE(option.schema.contains("description"));
            if (!option.TakesValue()) {
                // The parentheses keep the commas inside the braces from splitting the macro's
                // arguments. An option without a value is a boolean that defaults to false, and
                // cannot be repeated.
                EXPECT_EQ(option.schema, (nlohmann::json{{"type", "boolean"}, {"default", false}})) << option.name;
                EXPECT_FALSE(option.repeatable);
            }
            if (option.repeatable) {
                EXPECT_TRUE(option.id == OptionId::Input || option.id == OptionId::Id);
            }
        }
        // Sprite operations work on one document, so --input comes first, is given once, and has
        // no batch alternatives. Other operations that take inputs accept several and offer all
        // three batch options. An operation without inputs, such as "style list", matches neither
        // branch.
        if (swcli::IsSpriteCommandWords(d.command)) {
            EXPECT_EQ(names.front(), "--input");
            EXPECT_FALSE(d.options.front().repeatable);
            EXPECT_FALSE(has("--input-dir") || has("--files-from") || has("--recursive"));
        } else if (d.takesInputs) {
            EXPECT_TRUE(d.options.front().repeatable);
            EXPECT_TRUE(has("--input-dir") && has("--files-from") && has("--recursive"));
        }
    }
}

TEST(CliCatalog, FlagsAcrossTheCatalogue)
{
    // The set gathers the names of all options that take no value, across the whole catalogue. A
    // new flag has to be added to the expected set, and an option that loses its value by mistake
    // shows up here.
    std::set<std::string_view> flags;
    for (const auto& d : CommandCatalog())
        for (const auto& option : d.options)
            if (!option.TakesValue())
                flags.insert(option.name);
    EXPECT_EQ(flags,
              (std::set<std::string_view>{"--recursive", "--overwrite", "--help", "--dry-run", "--round-coordinates",
                                          "--replace-existing-gradients", "--convert-current-color", "--all"}));
}

TEST(CliCatalog, OptionListsOfSelectedOperations)
{
    struct Case {
        const char* command;
        std::vector<std::string> names;
    };
    // The lists are compared in order: input options, then the four common ones, then the output
    // options, then those of the operation itself. The describe test depends on this too, as it
    // reads --dry-run of "export" at index 10.
    const Case cases[] = {
        {"export",
         {"--input", "--input-dir", "--files-from", "--recursive", "--format", "--report", "--overwrite", "--help",
          "--output", "--output-dir", "--dry-run", "--type", "--sizes", "--current-color"}},
        {"style list", {"--format", "--report", "--overwrite", "--help", "--library"}},
        {"style inspect", {"--format", "--report", "--overwrite", "--help", "--library", "--style-key"}},
        {"sprite list", {"--input", "--format", "--report", "--overwrite", "--help"}},
        {"sprite inspect", {"--input", "--format", "--report", "--overwrite", "--help", "--entry-id"}},
        {"sprite export",
         {"--input", "--format", "--report", "--overwrite", "--help", "--output", "--output-dir", "--dry-run",
          "--entry-id", "--all", "--type", "--sizes", "--current-color"}},
        {"sprite resource-update",
         {"--input", "--format", "--report", "--overwrite", "--help", "--output", "--output-dir", "--dry-run",
          "--resource-id", "--resource-type", "--resource-file"}},
        {"sprite add",
         {"--input", "--format", "--report", "--overwrite", "--help", "--output", "--output-dir", "--dry-run",
          "--new-id", "--name", "--svg-file"}},
        {"color replace",
         {"--input", "--input-dir", "--files-from", "--recursive", "--format", "--report", "--overwrite", "--help",
          "--output", "--output-dir", "--dry-run", "--id", "--target", "--from", "--to"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Names(Get(c.command).options), c.names) << c.command;
    }

    const auto& styleList = Get("style list");
    EXPECT_FALSE(styleList.writesOutputs);
    EXPECT_FALSE(styleList.takesInputs);
    // Both kinds of operation name their first option --input, but the schema limits differ:
    // exactly one document for sprites, up to 4096 for the others.
    const auto& spriteInput = Get("sprite list").options.front();
    EXPECT_EQ(spriteInput.schema["maxItems"], 1);
    EXPECT_EQ(spriteInput.schema["minItems"], 1);
    EXPECT_EQ(spriteInput.description, "One explicit SVG document; sprites are never flattened implicitly.");
    const auto& inspectInput = Get("inspect").options.front();
    EXPECT_TRUE(inspectInput.repeatable);
    EXPECT_EQ(inspectInput.schema["maxItems"], 4096);
    EXPECT_EQ(inspectInput.description, "Input SVG; repeat for multiple explicit files.");
}

TEST(CliCatalog, SharedGroupsAndIdentifiers)
{
    // These are enumerator values, so renumbering OptionId breaks the test even if the lists stay
    // the same. The input list ends with 1, 2, 3, 0, which is the whole common list.
    EXPECT_EQ(Ids(swcli::MakeInputOptions()), (std::vector<int>{4, 5, 6, 7, 1, 2, 3, 0}));
    EXPECT_EQ(Ids(swcli::MakeCommonOptions()), (std::vector<int>{1, 2, 3, 0}));
    OptionList list;
    swcli::AddLibraryOptions(list, false);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"--library"}));
    // The builder appends without looking at what is there, so a second call leaves --library in
    // the list twice. A caller that needs unique names has to call it once.
    swcli::AddLibraryOptions(list, true);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"--library", "--library", "--style-key"}));
    // Same name, different identifiers; same identifier, different descriptions.
    auto option = [](const char* command, const char* name) {
        // The lambda returns a copy. When the name is missing it records a failure and returns a
        // default descriptor, so the remaining comparisons still run.
        for (const auto& o : Get(command).options)
            if (o.name == name)
                return o;
        ADD_FAILURE() << command << " " << name;
        return swcli::OptionDescriptor{};
    };
    // An option name alone does not identify an option: --width is StrokeWidth for "stroke" and
    // ResizeWidth for "resize". Code that acts on a parsed option has to go by its id.
    EXPECT_EQ(option("stroke", "--width").id, OptionId::StrokeWidth);
    EXPECT_EQ(option("resize", "--width").id, OptionId::ResizeWidth);
    EXPECT_EQ(option("palette apply", "--library").id, OptionId::PaletteLibrary);
    EXPECT_EQ(option("auto-gradient", "--target").id, OptionId::GradientTarget);
    // The default differs as well: leaving out --target means the fill for "auto-gradient" and
    // both paints for "color replace".
    EXPECT_EQ(option("auto-gradient", "--target").schema["default"], "fill");
    EXPECT_EQ(option("color replace", "--target").schema["default"], "both");
    const auto a = option("export", "--current-color"), b = option("auto-gradient", "--current-color"),
               c = option("sprite export", "--current-color");
    EXPECT_TRUE(a.id == OptionId::CurrentColor && b.id == a.id && c.id == a.id);
    EXPECT_NE(a.description, b.description);
    EXPECT_NE(a.description, c.description);
    EXPECT_EQ(option("color replace", "--from").valueHint, "#RRGGBB|currentColor");
    EXPECT_EQ(option("color current-color", "--from").valueHint, "#RRGGBB");
}

TEST(CliCatalog, BuildersReturnIndependentCopies)
{
    auto first = swcli::MakeInputOptions();
    // Changes the limit in one returned list from 4096 to 1. If the builders handed out shared
    // schema objects, the fresh list and the catalogue below would show 1 as well.
    first.front().schema["maxItems"] = 1;
    EXPECT_EQ(swcli::MakeInputOptions().front().schema["maxItems"], 4096);
    EXPECT_EQ(CommandCatalog().front().options.front().schema["maxItems"], 4096);
}

TEST(CliCatalog, LookupIsExact)
{
    // Both calls return a pointer to the same descriptor, whether the dotted id or the spaced
    // command is given.
    EXPECT_EQ(FindCommand("sprite.list"), FindCommand("sprite list"));
    EXPECT_EQ(FindCommand("stroke")->id, "stroke.change");
    EXPECT_EQ(FindCommand("color current-color")->id, "color.to-current-color");
    // Lookup does not normalise its input: letter case, doubled spaces and spaces at either end
    // all cause a miss. A bare group name such as "style" is no command either, and the empty
    // string finds nothing.
    for (const char* miss : {"", "Sprite list", "sprite  list", "SPRITE.LIST", " inspect", "inspect ", "style"}) {
        EXPECT_EQ(FindCommand(miss), nullptr) << '"' << miss << '"';
    }
    EXPECT_FALSE(swcli::IsCommandGroup("stroke"));
    EXPECT_FALSE(swcli::IsCommandGroup("Style"));
    // Lists the operations that write no output; anything else in the catalogue is expected to
    // write. A new read-only operation has to be added here.
    const std::set<std::string> readOnly = {"inspect",     "check",          "style list",      "style inspect",
                                            "sprite list", "sprite inspect", "sprite resources"};
    for (const auto& d : CommandCatalog()) {
        const bool writes = !readOnly.contains(std::string(d.command));
        EXPECT_EQ(swcli::CommandWritesOutputs(d.command), writes) << d.command;
        EXPECT_EQ(swcli::CommandWritesOutputs(d.id), writes) << d.id;
    }
    // An unknown command counts as one that writes nothing.
    EXPECT_FALSE(swcli::CommandWritesOutputs("frob"));
}

TEST(CliCatalog, FirstUseFromTwoThreadsSeesOneList)
{
    // The catalogue may already exist in this process; both threads must
    // still get the same object.
    const std::vector<CommandDescriptor>* seen[2] = {};
    // The threads write to different array elements, so they need no lock, and the joins make both
    // writes visible before the comparison.
    std::thread a([&] { seen[0] = &CommandCatalog(); });
    std::thread b([&] { seen[1] = &CommandCatalog(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
    EXPECT_EQ(seen[0]->size(), swcli::kCatalogSize);
}

}  // namespace
