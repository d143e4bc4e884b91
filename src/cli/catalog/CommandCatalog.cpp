/*
 * Holds the table of operations from which the rest of the CLI takes names, help texts, examples
 * and option schemas. Entries builds the rows in catalog order, BuildCommandCatalog moves them
 * into descriptors, and CommandCatalog keeps one shared copy for the life of the program. The
 * lookups at the end search that copy and hand out pointers into it. Rules between options are not
 * stored here: they are chosen by command words in the arguments schema, so a new or renamed
 * command has to be matched there as well.
 */
#include "cli/catalog/CommandCatalog.h"

#include <algorithm>
#include <utility>

#include "cli/catalog/SchemaText.h"

namespace swcli {

namespace {

// The option lists below follow the operation table: a group builder makes
// the list, then the operation's own options are appended in order.

OptionList InputAndOutput()
{
    // Each call makes a fresh list, so a command can append its own options without affecting
    // another command. Input options come first, then output options, then whatever the caller
    // adds.
    OptionList list = MakeInputOptions();
    AddOutputOptions(list);
    return list;
}

// Shared by export and sprite export, so the upper bound is the PNG one; the lower ICO limit is
// added as a rule on the command. The list 16,24 passes, 16,16 fails on uniqueItems and an empty
// list on minItems.
const char* const kSizesSchema =
    R"({"type": "array", "items": {"type": "integer", "minimum": 1, "maximum": 2048},
        "minItems": 1, "maxItems": 32, "uniqueItems": true})";
// JSON Schema patterns match anywhere in the text, so the anchors are what limit the value to
// exactly six hex digits. #0066FF passes; the short #06F and the eight-digit #0066FF80 do not.
const char* const kOpaqueColorSchema = R"({"type": "string", "pattern": "^#[0-9A-Fa-f]{6}$", "default": "#000000"})";
// A schema default is a note to the reader and is not filled in by validation. Rules that depend
// on a flag therefore have to require its presence as well as the value true.
const char* const kFlagSchema = R"({"type": "boolean", "default": false})";
// Refuses just the empty string; whether the file exists or can be read is not something the
// schema can express.
const char* const kPathSchema = R"({"type": "string", "minLength": 1})";
// JSON Schema counts characters here, not bytes, so an ID of 1024 non-ASCII characters still fits
// although its UTF-8 form is longer.
const char* const kSpriteTextSchema = R"({"type": "string", "minLength": 1, "maxLength": 1024})";

// Describes the option without making it mandatory. Most commands that list it get a required rule
// by their command words, while sprite export accepts --all in its place.
OptionDescriptor EntryIdOption()
{
    return OptionFromText(OptionId::EntryId, "--entry-id", "id",
                          "Exact case-sensitive public sprite entry ID, never its display name.", kSpriteTextSchema);
}

// One row of the table, filled by position. The views point at string literals, which live as long
// as the program; a view of a temporary string would dangle once the row is built. The two flags
// are adjacent and of one type, so swapping them in a row still compiles.
struct Entry {
    std::string_view id;
    std::string_view command;
    std::string_view summary;
    std::string_view description;
    // Decides whether the schema demands a choice between output and output-dir, and is what
    // CommandWritesOutputs reports. It has to agree with the option list: true without output
    // options would demand names the schema does not allow.
    bool writesOutputs;
    // False just for style list and style inspect, which read a library and no SVG. Sprite
    // commands set it to true, though their input rule is picked by the command words instead.
    bool takesInputs;
    std::vector<std::string> examples;
    OptionList options;
};

// The order of the push_back calls is the order of the catalog. The braces around most rows limit
// the name list to that row, so no options leak from one command into the next.
std::vector<Entry> Entries()
{
    std::vector<Entry> entries;
    // Merely avoids reallocation; the number of rows comes from the calls below, not from this
    // constant.
    entries.reserve(kCatalogSize);

    // A read-only row: writesOutputs is false and the list has no output options, so its schema
    // carries an input rule and no output rule.
    entries.push_back({"svg.inspect",
                       "inspect",
                       "Inspect SVG dimensions, elements and paints.",
                       "Read-only input inspection. This is not a complete W3C SVG validator.",
                       false,
                       true,
                       {"inspect --input assets/save.svg --format json"},
                       MakeInputOptions()});

    {
        OptionList list = MakeInputOptions();
        list.push_back(OptionFromText(OptionId::FailOn, "--fail-on", "error|warning",
                                      "Diagnostic severity that makes the check fail.",
                                      R"({"type": "string", "enum": ["error", "warning"], "default": "error"})"));
        // The list is moved into the row as the last step of its block. An option appended after
        // this point would go into a moved-from list and be missing from the command.
        entries.push_back({"svg.check",
                           "check",
                           "Check SVG syntax, supported content and input safety.",
                           "Warnings are reported; --fail-on warning additionally makes warnings fail the check. This "
                           "is not full W3C validation or a visual-design quality assessment.",
                           false,
                           true,
                           {"check --input-dir assets --recursive --format json"},
                           std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // No default here, and the export rule requires the option. The same id serves sprite
        // export with the values svg and png, so its meaning depends on the command.
        list.push_back(OptionFromText(OptionId::AssetType, "--type", "png|ico",
                                      "Required asset format; ICO contains 32-bit-alpha images.",
                                      R"({"type": "string", "enum": ["png", "ico"]})"));
        // The schema alone would let 512 through for an ICO. The 256 limit is a separate rule
        // because it depends on the value of --type.
        list.push_back(OptionFromText(OptionId::Sizes, "--sizes", "pixels,...",
                                      "Required 1..32 unique square sizes; PNG 1..2048, ICO 1..256.", kSizesSchema));
        list.push_back(OptionFromText(OptionId::CurrentColor, "--current-color", "#RRGGBB",
                                      "Opaque currentColor fallback; authored colors are retained.",
                                      kOpaqueColorSchema));
        entries.push_back({"icon.export",
                           "export",
                           "Create transparent PNG variants or a multi-size ICO.",
                           "Creates derived files without modifying sources. PNG names are name-24x24.png; ICO names "
                           "are name.ico. Generated files are staged and committed as one job.",
                           true,
                           true,
                           {"export --input assets/app.svg --type ico --sizes 16,24,32,48,256 --output dist/app.ico",
                            "export --input-dir assets --type png --sizes 24,48 --output-dir dist/png --dry-run "
                            "--format json"},
                           std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        list.push_back(OptionFromText(OptionId::RoundCoordinates, "--round-coordinates", "",
                                      "Opt into coordinate rounding, which can change appearance.", kFlagSchema));
        // The default of 3 applies when rounding is on and no precision is given. Naming a
        // precision does not switch rounding on: --decimal-places 2 alone breaks the rule that
        // also wants --round-coordinates.
        list.push_back(OptionFromText(OptionId::DecimalPlaces, "--decimal-places", "0..5",
                                      "Rounding precision; requires --round-coordinates (default 3).",
                                      R"({"type": "integer", "minimum": 0, "maximum": 5, "default": 3})"));
        entries.push_back({"svg.optimize",
                           "optimize",
                           "Conservatively optimize SVG copies.",
                           "Compacts formatting, hexadecimal paints and path numbers. Coordinate rounding is off "
                           "unless requested. Sources, metadata, comments, IDs and references are preserved. No "
                           "in-place editing.",
                           true,
                           true,
                           {"optimize --files-from icons.json --output-dir dist/svg --dry-run --format json"},
                           std::move(list)});
    }
    {
        // Starts from the common options rather than the input options, in line with takesInputs
        // being false; input options here would be accepted by the schema although the row says it
        // takes no SVG.
        OptionList list = MakeCommonOptions();
        // The flag is false here, where the rule requires just the library, and true for style
        // inspect and style apply, whose rules also require style-key. Keep the two in step,
        // because a required name that has no property makes the schema impossible to satisfy.
        AddLibraryOptions(list, false);
        entries.push_back({"style.list",
                           "style list",
                           "List the keys and names in an explicit style library.",
                           "Reads only the specified .qvstyle library.",
                           false,
                           false,
                           {"style list --library team.qvstyle --format json"},
                           std::move(list)});
    }
    {
        OptionList list = MakeCommonOptions();
        AddLibraryOptions(list, true);
        entries.push_back({"style.inspect",
                           "style inspect",
                           "Inspect a named style's complete appearance snapshot.",
                           "Uses the exact style key, not the display name.",
                           false,
                           false,
                           {"style inspect --library team.qvstyle --style-key primary --format json"},
                           std::move(list)});
    }
    {
        // Unlike the two read-only style commands, this one combines SVG inputs and outputs with
        // the library options, so the input choice, the output choice and the library rule all
        // apply to it.
        OptionList list = InputAndOutput();
        AddLibraryOptions(list, true);
        // Omitting the mode means complete, so no rule has to require it. A caller who wants just
        // one channel changed has to say so.
        list.push_back(
            OptionFromText(OptionId::StyleMode, "--mode", "complete|fill|stroke",
                           "Apply the complete appearance, fill channel only, or stroke channel only.",
                           R"({"type": "string", "enum": ["complete", "fill", "stroke"], "default": "complete"})"));
        AddIdOption(list);
        entries.push_back({"style.apply",
                           "style apply",
                           "Apply a named style to SVG copies.",
                           "Applies shared Styles semantics while preserving geometry and unrelated SVG source. An "
                           "explicit library, exact style key and distinct destination are required. Missing/ambiguous "
                           "target IDs reject the whole job.",
                           true,
                           true,
                           {"style apply --library team.qvstyle --style-key primary --input-dir assets --output-dir "
                            "dist/styled --dry-run --format json",
                            "style apply --library team.qvstyle --style-key primary --mode stroke --id badge --input "
                            "assets/app.svg --output dist/app.svg"},
                           std::move(list)});
    }
    // There are no options of its own, so the shared list is passed on directly. The schema gets
    // the input choice, the recursive rule and the output choice, and nothing specific to this
    // command.
    entries.push_back(
        {"icon.center",
         "transform center",
         "Center whole-icon artwork on its unchanged canvas.",
         "Geometric, not optical, centering. Includes supported stroke bounds, preserves relative artwork "
         "positions and writes SVG copies.",
         true,
         true,
         {"transform center --input-dir assets --output-dir dist/centered --format json"},
         InputAndOutput()});
    {
        OptionList list = InputAndOutput();
        // A number rather than an integer, so 0.5 is accepted. There is no upper bound, since the
        // largest usable margin depends on the canvas of each document.
        list.push_back(OptionFromText(OptionId::Margin, "--margin", "number",
                                      "Equal nonnegative margin in SVG units; default 0.",
                                      R"({"type": "number", "minimum": 0, "default": 0})"));
        entries.push_back(
            {"icon.fit",
             "transform fit",
             "Proportionally fit artwork within equal canvas margins.",
             "Scales artwork and strokes together with supported stroke-inclusive bounds. Canvas "
             "dimensions and viewBox remain unchanged; conservative bounds may leave extra space.",
             true,
             true,
             {"transform fit --input-dir assets --margin 1 --output-dir dist/fitted --dry-run --format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // The schema sets no range: -22.5 and 720 both pass, and JSON has no way to write infinity
        // or NaN. The --angle of auto-gradient is a different option id, limited to whole degrees
        // from 0 to 359.
        list.push_back(
            OptionFromText(OptionId::RotateAngle, "--angle", "degrees",
                           "Required finite signed degrees, clockwise positive, about the unchanged canvas center.",
                           R"({"type": "number"})"));
        entries.push_back(
            {"icon.rotate",
             "transform rotate",
             "Rotate whole-icon artwork by any finite angle.",
             "Preserves canvas dimensions and relative artwork positions. Rotation can move artwork "
             "outside the unchanged canvas; review clipping diagnostics.",
             true,
             true,
             {"transform rotate --input assets/arrow.svg --angle -22.5 --output dist/arrow.svg --format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // With no default, a call without an axis fails the required rule instead of flipping in
        // some assumed direction.
        list.push_back(OptionFromText(OptionId::Axis, "--axis", "horizontal|vertical",
                                      "Required whole-icon flip axis about the unchanged canvas center.",
                                      R"({"type": "string", "enum": ["horizontal", "vertical"]})"));
        entries.push_back(
            {"icon.flip",
             "transform flip",
             "Flip whole-icon artwork horizontally or vertically.",
             "Uses the shared Explorer geometry operation, preserves canvas dimensions and writes distinct "
             "SVG copies.",
             true,
             true,
             {"transform flip --input-dir assets --axis horizontal --output-dir dist/flipped --format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        AddIdOption(list);
        AddTargetOption(list);
        // True is passed where the help text admits the word currentColor. The --from of color
        // current-color passes false, as its text speaks of RGB alone.
        list.push_back(MakeColorOption(OptionId::From, "--from", true,
                                       "Required exact effective solid RGB or symbolic currentColor to replace."));
        // Both ends of the replacement are required by the command's rule, so neither can be left
        // out to mean "any color".
        list.push_back(
            MakeColorOption(OptionId::To, "--to", true,
                            "Required replacement RGB or symbolic currentColor; effective alpha is preserved."));
        entries.push_back(
            {"color.replace",
             "color replace",
             "Replace effective fill and/or stroke colors in SVG copies.",
             "Uses source-preserving paint transformations, including supported inherited and CSS paints. "
             "currentColor matches its symbolic paint identity, never a theme-resolved RGB. "
             "Missing/ambiguous target IDs reject the whole job.",
             true,
             true,
             {"color replace --input-dir assets --from '#FF0000' --to '#0066FF' --target fill --output-dir "
              "dist/recolored --format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        AddIdOption(list);
        AddTargetOption(list);
        // The same option id as in color replace, but optional: no rule requires it for this
        // command. Leaving it out widens the conversion to all solid colors instead of failing.
        list.push_back(
            MakeColorOption(OptionId::From, "--from", false,
                            "Optionally convert only this exact effective solid RGB; omitted means all solid colors."));
        entries.push_back(
            {"color.to-current-color",
             "color current-color",
             "Convert solid paints to currentColor in SVG copies.",
             "Preserves authored color context and effective paint alpha. Unsupported or ambiguous source "
             "mappings reject intact. Default scope is all eligible artwork; exact IDs may restrict the "
             "selection.",
             true,
             true,
             {"color current-color --input-dir assets --target both --output-dir dist/current-color "
              "--dry-run --format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        AddIdOption(list);
        // Shares the name --width with resize under a different id. Here 0 and 2.5 are valid;
        // there the value is a whole number from 8, so code that goes by the name alone would mix
        // up the two ranges.
        list.push_back(OptionFromText(OptionId::StrokeWidth, "--width", "number",
                                      "Set stroke width in SVG units, finite from 0 through 1024.",
                                      R"({"type": "number", "minimum": 0, "maximum": 1024})"));
        // Width, cap, join and color have no stated default, so leaving one out remains distinct
        // from asking for a value. The command's rule then needs at least one of the four: an --id
        // with nothing to change is refused.
        list.push_back(OptionFromText(OptionId::Cap, "--cap", "butt|round|square",
                                      "Set line caps on effective existing strokes.",
                                      R"({"type": "string", "enum": ["butt", "round", "square"]})"));
        list.push_back(OptionFromText(OptionId::Join, "--join", "miter|round|bevel",
                                      "Set line joins on effective existing strokes.",
                                      R"({"type": "string", "enum": ["miter", "round", "bevel"]})"));
        list.push_back(MakeColorOption(OptionId::Color, "--color", true,
                                       "Set existing stroke color while preserving effective alpha."));
        entries.push_back({"stroke.change",
                           "stroke",
                           "Change widths, caps, joins and colors of existing strokes.",
                           "Requires at least one property change. Does not invent strokes on unstroked artwork. "
                           "Supports repeated exact IDs, preserves unrelated source, and writes SVG copies only.",
                           true,
                           true,
                           {"stroke --input-dir assets --width 2 --cap round --join round --color currentColor "
                            "--output-dir dist/strokes --format json"},
                           std::move(list)});
    }
    // Another row with no options of its own and no rule of its own. Appending an ID option here
    // would contradict the description, which promises that the whole icon is converted.
    entries.push_back(
        {"icon.outline-strokes",
         "outline-strokes",
         "Convert supported whole-icon strokes into filled SVG geometry.",
         "Uses the shared Explorer outlining operation and writes distinct SVG copies, retaining visible "
         "existing fills. Stroke-only shapes become one filled outline path. Semantic no-ops retain exact "
         "original bytes. Unsupported mappings reject the whole copy job intact; no ID selection or "
         "operation-specific tuning is available.",
         true,
         true,
         {"outline-strokes --input icons/arrow.svg --output dist/arrow.svg",
          "outline-strokes --input-dir icons --recursive --output-dir dist/outlined --dry-run --format json"},
         InputAndOutput()});
    {
        OptionList list = InputAndOutput();
        // Both sides are required, and the bounds are inclusive: 8 and 1024 pass, while 7, 1025
        // and 32.5 fail.
        list.push_back(OptionFromText(OptionId::ResizeWidth, "--width", "8..1024",
                                      "Required integer canvas width in SVG units.",
                                      R"({"type": "integer", "minimum": 8, "maximum": 1024})"));
        list.push_back(OptionFromText(OptionId::ResizeHeight, "--height", "8..1024",
                                      "Required integer canvas height in SVG units.",
                                      R"({"type": "integer", "minimum": 8, "maximum": 1024})"));
        entries.push_back(
            {"icon.resize",
             "resize",
             "Resize the canvas with proportionally fitted, centered artwork.",
             "Fits supported whole-icon artwork into the requested canvas, scaling strokes together and "
             "retaining relative positions. This does not stretch each axis independently. Unsupported "
             "content rejects intact; SVG copies use an explicit destination.",
             true,
             true,
             {"resize --input icons/arrow.svg --width 32 --height 32 --output dist/arrow.svg",
              "resize --input-dir icons --width 48 --height 32 --output-dir dist/resized --dry-run --format "
              "json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // maxItems equals the number of enum values, so adding a version means raising both. The
        // list hot,dark passes and hot,hot fails. When --output is given, a further rule cuts the
        // list to one version and --input to one file, because a single destination can hold one
        // result.
        list.push_back(
            OptionFromText(OptionId::Versions, "--versions", "hot,disabled,dark",
                           "Required unique comma-separated selection; emitted in Hot, Disabled, Dark order.",
                           R"({"type": "array", "items": {"type": "string", "enum": ["hot", "disabled", "dark"]},
                                  "minItems": 1, "maxItems": 3, "uniqueItems": true})"));
        entries.push_back(
            {"icon.make-versions",
             "make-versions",
             "Create Hot, Disabled and/or Dark Theme SVG versions.",
             "Each selected version starts from the original using the shared Icon-menu algorithms. "
             "Output-directory names use fixed -hot, -disabled and -dark suffixes. --output requires one "
             "source and one version. Disabled processing can adjust opacity on symbolic currentColor "
             "paints, according to the shared operation.",
             true,
             true,
             {"make-versions --input-dir icons --versions hot,disabled,dark --output-dir dist/versions "
              "--format json",
              "make-versions --input icons/arrow.svg --versions dark --output dist/arrow-dark.svg --dry-run "
              "--format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // Uses its own id instead of AddLibraryOptions, although the option is also spelled
        // --library, because the path names a palette here and not a style library. The command's
        // rule makes it required.
        list.push_back(OptionFromText(OptionId::PaletteLibrary, "--library", "path",
                                      "Required explicit inert .qvpal palette; never imported or rewritten.",
                                      kPathSchema));
        entries.push_back(
            {"color.apply-palette",
             "palette apply",
             "Map supported SVG colors to an explicit Quorvel palette.",
             "Uses the shared nearest-Lab mapping and normalized palette tie order, adopting each selected "
             "palette color's alpha. Preserves none, symbolic currentColor and resource URLs rather than "
             "guessing a fixed RGB. No ACO import, managed-palette lookup or ID selection; sources and "
             "palette remain unchanged.",
             true,
             true,
             {"palette apply --library team.qvpal --input-dir icons --output-dir dist/palette --dry-run "
              "--format json"},
             std::move(list)});
    }
    {
        OptionList list = InputAndOutput();
        // Built here rather than with AddTargetOption, under a separate id and with fill as its
        // default. Strokes are therefore left alone unless stroke or both is asked for.
        list.push_back(OptionFromText(OptionId::GradientTarget, "--target", "fill|stroke|both",
                                      "Appearance channels to convert; default fill.",
                                      R"({"type": "string", "enum": ["fill", "stroke", "both"], "default": "fill"})"));
        // The name --type, which selects a file format in the export commands, has its own id
        // here. Code that reads the value should go by the id.
        list.push_back(OptionFromText(OptionId::GradientType, "--type", "linear|radial",
                                      "Generated gradient type; default linear.",
                                      R"({"type": "string", "enum": ["linear", "radial"], "default": "linear"})"));
        // The range stops at 359 because 360 would be the same direction as 0. Negative and
        // fractional angles, which transform rotate accepts, fail here.
        list.push_back(OptionFromText(OptionId::GradientAngle, "--angle", "0..359",
                                      "Integer Editor-convention degrees; also controls radial position (default 90).",
                                      R"({"type": "integer", "minimum": 0, "maximum": 359, "default": 90})"));
        list.push_back(OptionFromText(OptionId::GradientForce, "--force", "1..50",
                                      "Integer HSL lightness adjustment strength; default 15.",
                                      R"({"type": "integer", "minimum": 1, "maximum": 50, "default": 15})"));
        // Off by default, so a shape that already has a gradient keeps it unless the caller opts
        // in.
        list.push_back(OptionFromText(OptionId::ReplaceExistingGradients, "--replace-existing-gradients", "",
                                      "Opt into replacing existing local gradients using their derived base colors.",
                                      kFlagSchema));
        list.push_back(OptionFromText(OptionId::ConvertCurrentColor, "--convert-current-color", "",
                                      "Opt into replacing symbolic currentColor with fixed-color gradient stops.",
                                      kFlagSchema));
        // The dependency runs one way. --convert-current-color alone is valid and uses black,
        // while --current-color alone is refused, since its value would have nothing to apply to.
        list.push_back(
            OptionFromText(OptionId::CurrentColor, "--current-color", "#RRGGBB",
                           "Opaque base for converted currentColor, default black; requires --convert-current-color.",
                           kOpaqueColorSchema));
        entries.push_back(
            {"paint.auto-gradient",
             "auto-gradient",
             "Generate light/base/dark gradients from supported icon paints.",
             "Uses the shared Auto Gradient algorithm on whole-icon artwork, retaining canvas dimensions. "
             "Existing gradients and symbolic currentColor are preserved unless explicitly selected for "
             "replacement. Replacing a gradient changes its original shape and stop-opacity variation; "
             "converting currentColor removes its theme responsiveness.",
             true,
             true,
             {"auto-gradient --input-dir icons --output-dir dist/gradient --dry-run --format json",
              "auto-gradient --input icons/arrow.svg --target both --type radial --angle 45 --force 20 "
              "--convert-current-color --current-color '#0066FF' --output dist/arrow.svg"},
             std::move(list)});
    }

    // Neither outputs nor an entry: the call lists the whole document. The schema still requires
    // input, because the command words start with "sprite ".
    entries.push_back({"sprite.list",
                       "sprite list",
                       "List sprite entry IDs, titles and protection status.",
                       "Read-only inventory of one complete sprite document.",
                       false,
                       true,
                       {"sprite list --input icons.svg --format json"},
                       MakeSingleDocumentOptions(false, false)});
    // The second argument adds --entry-id, and the rule for this command makes it required; the
    // two have to change together.
    entries.push_back({"sprite.inspect",
                       "sprite inspect",
                       "Inspect one explicitly selected sprite entry.",
                       "Reports protection status and standalone projection availability without changing the source.",
                       false,
                       true,
                       {"sprite inspect --input icons.svg --entry-id home --format json"},
                       MakeSingleDocumentOptions(false, true)});
    // The IDs reported here are the ones --resource-id of sprite resource-update expects.
    entries.push_back({"sprite.resources",
                       "sprite resources",
                       "List qualified shared gradients/class styles and their entry users.",
                       "Rows identify their resource kind. Complex CSS and unsupported SVG resources remain protected.",
                       false,
                       true,
                       {"sprite resources --input icons.svg --format json"},
                       MakeSingleDocumentOptions(false, false)});
    {
        // Here --input is the standalone icon and not a sprite, so there is no entry to select
        // yet; the naming options describe the first entry of the new document.
        OptionList list = MakeSingleDocumentOptions(true, false);
        AddEntryNamingOptions(list);
        entries.push_back(
            {"sprite.create",
             "sprite create",
             "Create a symbol sprite from one standalone SVG.",
             "The explicit input supplies the first icon. The source is preserved; the complete new sprite "
             "is written to the destination.",
             true,
             true,
             {"sprite create --input home.svg --new-id home --output icons.svg"},
             std::move(list)});
    }
    {
        // The sprite comes through --input and the icon through --svg-file. No rule requires the
        // latter, so omitting it is a valid call that adds a blank icon, not an error.
        OptionList list = MakeSingleDocumentOptions(true, false);
        AddEntryNamingOptions(list);
        list.push_back(OptionFromText(OptionId::SvgFile, "--svg-file", "path",
                                      "Bounded standalone SVG to import; omit to add a blank 24-pixel icon.",
                                      kPathSchema));
        entries.push_back({"sprite.add",
                           "sprite add",
                           "Add a standalone SVG or blank icon to a sprite copy.",
                           "Uses the shared source-preserving sprite service and deterministic collision repair.",
                           true,
                           true,
                           {"sprite add --input icons.svg --svg-file home.svg --new-id home --output updated.svg"},
                           std::move(list)});
    }
    {
        // --entry-id selects the entry to copy, while the naming options belong to the copy. No
        // rule requires a new ID, so a call without one is valid.
        OptionList list = MakeSingleDocumentOptions(true, true);
        AddEntryNamingOptions(list);
        entries.push_back(
            {"sprite.duplicate",
             "sprite duplicate",
             "Duplicate an explicit sprite entry into a complete sprite copy.",
             "Local IDs and qualified resource references are repaired by the shared sprite service.",
             true,
             true,
             {"sprite duplicate --input icons.svg --entry-id home --new-id home-copy --output updated.svg"},
             std::move(list)});
    }
    {
        // The same options as sprite duplicate, but with a stricter rule: --name or --new-id must
        // be given, so --entry-id home alone is refused.
        OptionList list = MakeSingleDocumentOptions(true, true);
        AddEntryNamingOptions(list);
        entries.push_back({"sprite.rename",
                           "sprite rename",
                           "Rename a sprite title or explicitly change its public ID.",
                           "Public IDs and display titles remain separate. Qualified local references are repaired "
                           "atomically.",
                           true,
                           true,
                           {"sprite rename --input icons.svg --entry-id home --name House --output updated.svg"},
                           std::move(list)});
    }
    entries.push_back({"sprite.remove",
                       "sprite remove",
                       "Remove an explicit entry from a complete sprite copy.",
                       "Protected dependencies prevent unsafe removal. Removing the final icon retains an empty sprite "
                       "document.",
                       true,
                       true,
                       {"sprite remove --input icons.svg --entry-id home --output updated.svg"},
                       MakeSingleDocumentOptions(true, true)});
    {
        OptionList list = MakeSingleDocumentOptions(true, true);
        // The index counts in the list without the moved entry. With A, B, C, D and A moved to 2,
        // removal leaves B, C, D and the result is B, C, A, D. The schema cannot know how many
        // entries a document has, so it caps the index at 4095 and does not compare it with the
        // real count.
        list.push_back(OptionFromText(OptionId::Position, "--position", "index",
                                      "Final zero-based entry position after removal of the selected entry.",
                                      R"({"type": "integer", "minimum": 0, "maximum": 4095})"));
        entries.push_back({"sprite.reorder",
                           "sprite reorder",
                           "Move an explicit entry within a complete sprite copy.",
                           "Position is the final zero-based index. Source-order-sensitive content remains protected.",
                           true,
                           true,
                           {"sprite reorder --input icons.svg --entry-id home --position 2 --output updated.svg"},
                           std::move(list)});
    }
    {
        // --entry-id is listed but not required on its own: the command's rule wants either it or
        // --all, and not both. The --all form also needs --output-dir, since it can yield several
        // files.
        OptionList list = MakeSingleDocumentOptions(true, true);
        list.push_back(OptionFromText(OptionId::All, "--all", "",
                                      "Export every icon in sprite order; exclusive with --entry-id.", kFlagSchema));
        // Unlike in export, there is a default, and the rules follow it: a call without --type is
        // treated as svg and may not name sizes or a current color.
        list.push_back(OptionFromText(OptionId::AssetType, "--type", "svg|png",
                                      "Asset format; SVG is the default and keeps the qualified dependencies.",
                                      R"({"type": "string", "enum": ["svg", "png"], "default": "svg"})"));
        // Required for png and refused for svg. With --output the list may hold one size, as each
        // size becomes a file of its own; 16,24 needs --output-dir.
        list.push_back(OptionFromText(OptionId::Sizes, "--sizes", "pixels,...",
                                      "PNG requires 1..32 unique square sizes from 1 through 2048 pixels.",
                                      kSizesSchema));
        list.push_back(OptionFromText(OptionId::CurrentColor, "--current-color", "#RRGGBB",
                                      "PNG-only opaque currentColor fallback; authored colors are retained.",
                                      kOpaqueColorSchema));
        entries.push_back(
            {"sprite.export",
             "sprite export",
             "Export an explicit sprite icon or all icons as SVG or transparent PNG.",
             "Uses deterministic portable filenames for directory exports. PNG supports multiple square "
             "sizes. Protected entries fail the entire job before writing. All-icons and multiple-size "
             "exports require --output-dir; exports never modify the sprite.",
             true,
             true,
             {"sprite export --input icons.svg --entry-id home --output home.svg",
              "sprite export --input icons.svg --all --output-dir dist/svg",
              "sprite export --input icons.svg --all --type png --sizes 16,24,32,48 --output-dir dist/png"},
             std::move(list)});
    }
    {
        // No entry option, because the edit is aimed at a shared resource and reaches all entries
        // that use it.
        OptionList list = MakeSingleDocumentOptions(true, false);
        list.push_back(OptionFromText(OptionId::ResourceId, "--resource-id", "id",
                                      "Exact case-sensitive resource ID reported by sprite resources.",
                                      kSpriteTextSchema));
        // Optional, so a call that omits it addresses a gradient. To change a class style the
        // caller has to pass style explicitly, as the second example does; the ID and the file are
        // required in both cases.
        list.push_back(
            OptionFromText(OptionId::ResourceType, "--resource-type", "gradient|style",
                           "Shared resource kind; style replaces only the reported class rule's declarations.",
                           R"({"type": "string", "enum": ["gradient", "style"], "default": "gradient"})"));
        list.push_back(
            OptionFromText(OptionId::ResourceFile, "--resource-file", "path",
                           "Bounded replacement gradient XML (same ID/type), or plain CSS declarations for a style. "
                           "Not a complete stylesheet.",
                           kPathSchema));
        entries.push_back({"sprite.resource-update",
                           "sprite resource-update",
                           "Explicitly update a qualified shared gradient or class style for all its users.",
                           "This is an explicit shared edit. Unsupported or opaque dependants prevent the transaction.",
                           true,
                           true,
                           {"sprite resource-update --input icons.svg --resource-id ocean --resource-file ocean.xml "
                            "--output updated.svg",
                            "sprite resource-update --input icons.svg --resource-type style --resource-id Blue "
                            "--resource-file blue.css --output updated.svg"},
                           std::move(list)});
    }
    // Sorting concerns the whole document, so the list has outputs but no entry option, and the
    // command has no rule of its own.
    entries.push_back({"sprite.sort",
                       "sprite sort",
                       "Sort qualified sprite icons by display name.",
                       "Uses the same stable case-insensitive source-order operation as the editor; unsafe parent "
                       "contexts remain protected.",
                       true,
                       true,
                       {"sprite sort --input icons.svg --output sorted.svg"},
                       MakeSingleDocumentOptions(true, false)});
    return entries;
}

}  // namespace

// Derives the option list of the sprite commands from the general one, so a change to the shared
// input options carries over to them. The caller may append its own options to the result.
OptionList MakeSingleDocumentOptions(bool includeOutputs, bool includeEntryId)
{
    OptionList list = MakeInputOptions();
    // Removes the options that can name more than one document. This has to match the schema,
    // which requires input for sprite commands and offers no choice; an option left in here would
    // be listed as valid without any rule covering it.
    std::erase_if(list, [](const OptionDescriptor& option) {
        return option.id == OptionId::InputDir || option.id == OptionId::FilesFrom || option.id == OptionId::Recursive;
    });
    for (OptionDescriptor& option : list) {
        if (option.id != OptionId::Input)
            continue;
        // Sprites are edited one document at a time, never flattened together.
        option.repeatable = false;
        // The value remains an array, now limited to one item: ["icons.svg"] passes and a second
        // path fails. The repeatable flag above and this limit state the same restriction in two
        // forms and need to stay in agreement.
        option.schema["maxItems"] = 1;
        option.description = "One explicit SVG document; sprites are never flattened implicitly.";
    }
    // Outputs go before the entry ID, and the command's own options follow after the return, which
    // gives the sprite commands one common order.
    if (includeOutputs)
        AddOutputOptions(list);
    if (includeEntryId)
        list.push_back(EntryIdOption());
    return list;
}

// Makes a new, independent catalog on each call; CommandCatalog is the way to reach the shared
// one.
std::vector<CommandDescriptor> BuildCommandCatalog()
{
    std::vector<CommandDescriptor> catalog;
    catalog.reserve(kCatalogSize);
    // The temporary vector lives until the loop ends, and its rows are not const, so their lists
    // can be moved out instead of copied.
    for (Entry& entry : Entries()) {
        // The descriptor's order differs from the row's: options come before examples, and
        // takesInputs is last. The text views are copied and go on pointing at the literals after
        // the rows are gone.
        catalog.push_back(CommandDescriptor{entry.id, entry.command, entry.summary, entry.description,
                                            entry.writesOutputs, std::move(entry.options), std::move(entry.examples),
                                            entry.takesInputs});
    }
    return catalog;
}

// The vector is const and is not rebuilt once complete, so references and pointers to its
// descriptors can be kept until the program ends.
const std::vector<CommandDescriptor>& CommandCatalog()
{
    // A function-local static is built by exactly one thread while others
    // wait; a build that throws leaves it unbuilt for the next call.
    static const std::vector<CommandDescriptor> catalog = BuildCommandCatalog();
    return catalog;
}

// Accepts either form of a name, "sprite.list" or "sprite list", and compares it exactly,
// including case. The result points into the shared catalog, so the caller must not delete it.
const CommandDescriptor* FindCommand(std::string_view idOrCommand)
{
    // Returns before the catalog is touched, so an empty name does not cause it to be built.
    if (idOrCommand.empty())
        return nullptr;
    for (const CommandDescriptor& descriptor : CommandCatalog()) {
        // Ids contain a dot and command words do not, so one text cannot match the id of one row
        // and the words of another. Keep this when adding rows, because the search stops at the
        // first match.
        if (descriptor.id == idOrCommand || descriptor.command == idOrCommand)
            return &descriptor;
    }
    // A bare group word such as "sprite" also ends up here, as no command consists of that word
    // alone; IsCommandGroup tells this case from an unknown word.
    return nullptr;
}

// Tests a single first word, so "sprite" gives true while "sprite list" and "export" give false.
// The list is separate from the table: a new two-word command with a new first word needs an entry
// here too.
bool IsCommandGroup(std::string_view word)
{
    for (std::string_view group : {"style", "transform", "color", "palette", "sprite"}) {
        if (word == group)
            return true;
    }
    return false;
}

// An unknown name gives false, the same answer as for a read-only command. Callers that need to
// tell the two apart should use FindCommand.
bool CommandWritesOutputs(std::string_view idOrCommand)
{
    const CommandDescriptor* descriptor = FindCommand(idOrCommand);
    return descriptor && descriptor->writesOutputs;
}

// The trailing space is part of the test: "sprite list" passes, while the bare word "sprite" and
// the id "sprite.list" do not. Pass the command words here, not an id.
bool IsSpriteCommandWords(std::string_view command) { return command.starts_with("sprite "); }

}  // namespace swcli
