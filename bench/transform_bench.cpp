// Throughput of the in-place geometry and paint operations.
//
//   transform_bench <folder> --op <operation> [--out <folder>] [--large] [--budgets]
//
// <operation> is center, fit, rotate_left, rotate_right, rotate_180,
// flip_horizontal, flip_vertical, rotate_custom=<degrees> or
// resize=<width>x<height>, outline (Outline Strokes) or autogradient (fills
// and strokes, linear at 90 degrees, force 15, currentColor converted from
// #3366CC, since icon sets paint mostly with currentColor), overlay
// <badge.svg> (the badge at the bottom right, size 40, margin 1) or cutout
// [<badge.svg>] (the same with a cutout of clearance 1; without a badge a
// filled circle). Every *.svg under the folder goes through the
// operation once; with --out the output text (changed or not) is written
// there under the same relative path, for outside renderers and checkers.
// --large also times a generated icon of 16 MiB and 20,000 elements on its
// own line; --budgets times three generated icons that each exceed one work
// budget of the cutout (64 cubics, 2,000 flattened points, 4,000 points of
// a fill shape), each on its own line. The last line is the summary.
//
// The colour operations: replace (each file's first inventory colour, or
// currentColor when that is its only paint, becomes its complement;
// replace=#RRGGBB takes that colour in every file instead),
// currentcolor (every solid colour), strokes (width 1.5, round caps and
// joins), inventory, "adjust <mode>" (0 to 8 or hot, disabled, dark,
// desaturate, invert, brightness_contrast, hue_saturation, levels, palette)
// and "version <n>" (0 Hot, 1 Disabled, 2 Dark). --worst also times the
// largest cascade and palette work the budgets admit, one line each.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "batch/options/BatchDiagnostics.h"
#include "batch/options/BatchOptionRecords.h"
#include "batch/transform/BadgeOverlay.h"
#include "batch/transform/ColorOperations.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintOperations.h"
#include "common/paint/ColorText.h"
#include "geometry/operations/GeometryOperations.h"
#include "geometry/operations/ResizeCanvas.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// None marks an operation that is not about colour; Run sends every other value to RunColour.
enum class ColourOp { None, Replace, CurrentColor, Strokes, Inventory, Adjust, Version };

// One parsed --op. ReadOperation sets the fields of a single operation and leaves the others at
// their defaults; Run then tests colour, outline, overlay, autoGradient and resize in that order,
// and treats what is left as a geometry action.
struct Operation {
    ColourOp colour = ColourOp::None;
    // 0 to 8 for Adjust, 0 to 2 for Version; the other operations don't read it.
    int mode = 0;
    bool fixedSource = false;  // replace=#RRGGBB: that colour in every file
    sw::Colour source;
    bool resize = false;
    bool outline = false;
    bool autoGradient = false;
    bool overlay = false;
    sw::BadgeOverlayOptions badge;
    // Filled by main after parsing, from the badge file or with the built-in circle.
    std::string badgeText;
    sw::IconExplorerBatchAutoGradientOptions gradient;
    sw::IconExplorerBatchGeometryOptions geometry;
    sw::IconExplorerBatchResizeOptions size;
};

// The two values and palette each mode is timed with.
void ModeValues(int mode, double& first, double& second, std::vector<sw::Colour>& palette)
{
    // Both values and the palette are reset first, so modes 0 to 4 run with zeros and an empty
    // palette whatever the caller passed in.
    first = second = 0;
    palette.clear();
    if (mode == 5) {
        first = 10;
        second = 20;
    } else if (mode == 6) {
        first = 30;
        second = 20;
    } else if (mode == 7) {
        first = 20;
        second = 230;
    } else if (mode == 8) {
        // Red climbs in steps of 17 from 0 to 255 while green falls, and blue wraps at 256: i = 3
        // gives 51, 204, 35, as 291 & 0xFF is 35.
        for (int i = 0; i < 16; ++i)
            palette.emplace_back(static_cast<unsigned char>(i * 17), static_cast<unsigned char>(255 - i * 17),
                                 static_cast<unsigned char>((i * 97) & 0xFF));
    }
}

// Takes a name or its number, so "dark" and "2" both give 2. The position in the table is the mode
// number that ModeValues and the transform receive, so the order of the names must not change. On
// false the mode is left as it was.
bool ReadColourMode(const std::string& text, int& mode)
{
    static const char* const kModes[] = {
        "hot",    "disabled", "dark", "desaturate", "invert", "brightness_contrast", "hue_saturation",
        "levels", "palette"};
    for (int i = 0; i < 9; ++i)
        if (text == kModes[i] || text == std::to_string(i)) {
            mode = i;
            return true;
        }
    return false;
}

// Turns the text of --op into an Operation. False means an unknown name or a rejected value, and
// op may then be partly filled; main prints the usage and does not run it.
bool ReadOperation(const std::string& text, Operation& op)
{
    static const std::pair<const char*, ColourOp> kColourOps[] = {{"replace", ColourOp::Replace},
                                                                  {"currentcolor", ColourOp::CurrentColor},
                                                                  {"strokes", ColourOp::Strokes},
                                                                  {"inventory", ColourOp::Inventory}};
    // Whole names only, so "replace=#3366CC" passes this loop and reaches the prefix test below.
    for (const auto& [name, kind] : kColourOps)
        if (text == name) {
            op.colour = kind;
            return true;
        }
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (text.rfind("replace=", 0) == 0) {
        op.colour = ColourOp::Replace;
        // The colour has to parse and be fully opaque; a translucent one is refused along with the
        // whole operation.
        op.fixedSource = sw::ParseCssColor(text.substr(8), op.source) && op.source.Alpha() == 255;
        return op.fixedSource;
    }
    if (text.rfind("adjust ", 0) == 0) {
        op.colour = ColourOp::Adjust;
        return ReadColourMode(text.substr(7), op.mode);
    }
    if (text.rfind("version ", 0) == 0) {
        op.colour = ColourOp::Version;
        // The names are shared with adjust, so the upper bound is what turns away "version levels"
        // or "version 3".
        return ReadColourMode(text.substr(8), op.mode) && op.mode <= 2;
    }
    static const char* const kActions[] = {
        "center", "fit", "rotate_left", "rotate_right", "rotate_180", "flip_horizontal", "flip_vertical"};
    // The index is the action number handed to the geometry code: rotate_180 is 4 and
    // flip_vertical is 6. The custom rotation below takes the next one, 7.
    for (int i = 0; i < 7; ++i)
        if (text == kActions[i]) {
            op.geometry.action = i;
            return true;
        }
    if (text == "outline") {
        op.outline = true;
        return true;
    }
    if (text == "autogradient") {
        op.autoGradient = true;
        // Only the target and the currentColor conversion are set here; the rest of the gradient
        // keeps the defaults of its options type.
        op.gradient.target = 2;
        op.gradient.convertCurrentColor = true;
        op.gradient.currentColor = 0x3366CC;
        return true;
    }
    if (text == "overlay" || text == "cutout") {
        op.overlay = true;
        // Both operations share the same placement, so their timings differ by the cutout and its
        // clearance, not by where the badge sits.
        op.badge.anchor = 8;
        op.badge.sizePercent = 40;
        op.badge.margin = 1;
        op.badge.cutout = text == "cutout";
        op.badge.clearance = op.badge.cutout ? 1 : 0;
        return true;
    }
    if (text.rfind("rotate_custom=", 0) == 0) {
        op.geometry.action = 7;
        // 14 is the length of "rotate_custom=", so the number is read from just behind the equals
        // sign.
        op.geometry.angleDegrees = std::strtod(text.c_str() + 14, nullptr);
        return true;
    }
    if (text.rfind("resize=", 0) == 0) {
        op.resize = true;
        // The search starts at 7, behind "resize=". For "resize=48x32" the x is at 9, so the width
        // is the two characters from 7 and the height starts at 10.
        const std::size_t x = text.find('x', 7);
        if (x == std::string::npos)
            return false;
        op.size.width = std::strtof(text.substr(7, x - 7).c_str(), nullptr);
        op.size.height = std::strtof(text.c_str() + x + 1, nullptr);
        return true;
    }
    return false;
}

// Runs one colour operation and brings its result to the batch states. The replace, currentColor,
// stroke and inventory calls return such a state themselves; adjust and version report success as
// a bool, which is translated below.
sw::IconExplorerBatchItemState RunColour(const Operation& op, const std::string& source, std::string& output,
                                         std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics)
{
    using State = sw::IconExplorerBatchItemState;
    switch (op.colour) {
    case ColourOp::Replace: {
        std::vector<sw::ColorInventoryEntry> inventory;
        // With a fixed source the inventory stays empty, so the loop below finds nothing and
        // sourceIsCurrentColor is false. Without one, building the inventory is part of the time
        // main measures.
        if (!op.fixedSource)
            sw::BuildColorInventory(wxString(), source, inventory, diagnostics);
        sw::IconExplorerBatchReplaceColorsOptions options;
        if (op.fixedSource)
            options.sourceColor = op.source;
        // Takes the first solid colour, passing over a currentColor entry that comes before it.
        for (const sw::ColorInventoryEntry& entry : inventory)
            if (!entry.isCurrentColor) {
                options.sourceColor = entry.colour;
                break;
            }
        // True only when currentColor is the single entry. With currentColor and #112233 in the
        // list, #112233 is the colour replaced.
        options.sourceIsCurrentColor = !inventory.empty() && inventory.front().isCurrentColor && inventory.size() == 1;
        const sw::Colour& from = options.sourceColor;
        // The complement differs from its source in every channel, so a match always changes the
        // colour: #3366CC becomes #CC9933.
        options.replacementColor =
            sw::Colour(static_cast<unsigned char>(255 - from.Red()), static_cast<unsigned char>(255 - from.Green()),
                       static_cast<unsigned char>(255 - from.Blue()));
        // Drops what the inventory reported, so the caller sees the diagnostics of the replacement
        // alone.
        diagnostics.clear();
        return sw::ReplaceSvgColors(options, wxString(), source, output, diagnostics);
    }
    case ColourOp::CurrentColor:
        return sw::ConvertToCurrentColor({}, wxString(), source, output, diagnostics);
    case ColourOp::Strokes: {
        sw::StrokeChangeOptions options;
        options.widthEnabled = true;
        options.width = 1.5;
        options.capEnabled = true;
        options.cap = "round";
        options.joinEnabled = true;
        options.join = "round";
        return sw::ApplyStrokeOperation(options, wxString(), source, output, diagnostics);
    }
    case ColourOp::Inventory: {
        std::vector<sw::ColorInventoryEntry> inventory;
        // An inventory edits nothing; the copy gives --out a complete file to write.
        output = source;
        return sw::BuildColorInventory(wxString(), source, inventory, diagnostics);
    }
    case ColourOp::Adjust:
    case ColourOp::Version: {
        std::string message;
        bool changed = false;
        bool ok = false;
        if (op.colour == ColourOp::Version) {
            ok = sw::MakeSvgIconVersion(source, static_cast<unsigned>(op.mode), output, message);
            // This call has no changed flag, so the two texts are compared, and only after a
            // success.
            changed = ok && output != source;
        } else {
            double first = 0, second = 0;
            std::vector<sw::Colour> palette;
            ModeValues(op.mode, first, second, palette);
            ok = sw::TransformSvgIconColors(source, op.mode, first, second, output, changed, message, nullptr, palette);
        }
        // On failure the source becomes the output, so --out still writes an intact icon, and the
        // message travels as a diagnostic. main counts the unsupported state as refused.
        if (!ok) {
            output = source;
            sw::IconExplorerBatchDiagnostic diagnostic;
            diagnostic.message = message;
            diagnostics.push_back(diagnostic);
            return State::unsupported;
        }
        return changed ? State::changed : State::unchanged;
    }
    case ColourOp::None:
        break;
    }
    // Reached for None only, which Run never passes on; the other cases return inside the switch.
    return State::failed;
}

// The one call that main times, for folder files and generated icons alike, so every operation is
// measured over the same span.
sw::IconExplorerBatchItemState Run(const Operation& op, const std::string& source, std::string& output,
                                   std::vector<sw::IconExplorerBatchDiagnostic>& diagnostics)
{
    if (op.colour != ColourOp::None)
        return RunColour(op, source, output, diagnostics);
    if (op.outline) {
        // ApplyPaintOperation takes two option pointers: here the outline options are given and
        // the gradient is null, and the gradient call below does the reverse.
        const sw::IconExplorerBatchOutlineOptions options;
        return sw::ApplyPaintOperation(&options, nullptr, wxString(), source, output, diagnostics);
    }
    if (op.overlay)
        return sw::ComposeBadgeOverlay(op.badge, wxString(), source, wxString(), op.badgeText, output, diagnostics);
    if (op.autoGradient)
        return sw::ApplyPaintOperation(nullptr, &op.gradient, wxString(), source, output, diagnostics);
    return op.resize ? sw::ResizeSvgCanvas(op.size, wxString(), source, output, diagnostics)
                     : sw::ApplyGeometryOperation(op.geometry, wxString(), source, output, diagnostics);
}

// 16 MiB exactly, with 20,000 elements: the root and 19,999 paths of even
// length.
std::string LargeIcon()
{
    constexpr std::size_t kBytes = 16777216;
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">\n";
    const std::string tail = "</svg>";
    const std::size_t paths = 19999;
    const std::string open = "<path fill=\"#123456\" d=\"M2 2";
    const std::string close = "z\"/>\n";
    // Whole bytes for each path: 16,777,216 less 61 for the head and 6 for the tail, divided by
    // 19,999, gives 838. The 17,987 bytes left over are filled in at the end.
    const std::size_t each = (kBytes - head.size() - tail.size()) / paths;
    std::string out = head;
    std::string data;
    // Triangles, so that every path encloses area and paints.
    while (open.size() + data.size() + 10 + close.size() <= each)
        data += "L20 2L2 20";
    // The fixed parts of a path take 33 bytes and 80 repeats of the 10-byte data take 800, so each
    // path needs 5 more bytes to reach 838. They go in as spaces before the closing z, where path
    // data allows white space.
    for (std::size_t i = 0; i < paths; ++i) {
        std::string path = open + data + close;
        path.insert(path.size() - close.size(), each - path.size(), ' ');
        out += path;
    }
    // Newlines between the last path and the closing tag bring the total to exactly kBytes.
    out.append(kBytes - out.size() - tail.size(), '\n');
    return out + tail;
}

// The worst work the colour budgets admit: 1,000 one-declaration rules over
// 1,000 elements (2,000,000 cascade steps), and 97 colour elements of
// distinct colours against a 4,096-colour palette (close to 2,000,000
// colour comparisons).
void TimeWorstCases()
{
    std::string sheet = "<style>";
    // The decimal digits 100000 to 100999 are also valid six-digit hex colours, so each rule gets
    // a distinct one.
    for (int i = 0; i < 1000; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:#" + std::to_string(100000 + i) + "}";
    sheet += "</style>";
    std::string paths;
    // 998 paths, with the root and the style element, make the 1,000 elements. Rules c998 and c999
    // therefore match no path.
    for (int i = 0; i < 998; ++i)
        paths += "<path class=\"c" + std::to_string(i) + "\" d=\"M0 0h1v1z\"/>";
    const std::string cascade = "<svg xmlns=\"http://www.w3.org/2000/svg\">" + sheet + paths + "</svg>";
    sw::IconExplorerBatchReplaceColorsOptions replace;
    // This is #100010, the fill of rule .c10, so exactly one rule holds the colour to be replaced.
    replace.sourceColor = sw::Colour(0x10, 0x00, 0x10);
    replace.replacementColor = sw::Colour(0, 0, 255);
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    auto start = Clock::now();
    auto state = sw::ReplaceSvgColors(replace, wxString(), cascade, output, diagnostics);
    std::printf("worst cascade (1,000 rules x 1,000 elements): %s, %.3f s\n", sw::BatchItemStateName(state),
                std::chrono::duration<double>(Clock::now() - start).count());

    std::vector<sw::Colour> palette;
    // No two entries are equal. Multiplying by the odd 37 keeps the low eight bits of i
    // distinguishable in red, and blue carries bits 4 to 11, which together cover all twelve bits.
    for (int i = 0; i < 4096; ++i)
        palette.emplace_back(static_cast<unsigned char>((i * 37) & 0xFF), static_cast<unsigned char>((i * 91) & 0xFF),
                             static_cast<unsigned char>(i >> 4));
    std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
    // 96 paths and the root make 97 elements. The odd factor 53 keeps the red values of all paths
    // apart; i = 5 gives #099163.
    for (int i = 0; i < 96; ++i) {
        // Room for the hash, six digits and the terminating zero.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", (i * 53) & 0xFF, (i * 29) & 0xFF, (i * 71) & 0xFF);
        icon += std::string("<path d=\"M0 0h1v1z\" fill=\"") + colour + "\" stroke=\"" + colour + "\"/>";
    }
    icon += "</svg>";
    std::string message;
    bool changed = false;
    start = Clock::now();
    const bool ok = sw::TransformSvgIconColors(icon, 8, 0, 0, output, changed, message, nullptr, palette);
    std::printf("worst palette (4,096 colours x 97 colour elements): %s, %.3f s\n",
                ok ? (changed ? "changed" : "unchanged") : message.c_str(),
                std::chrono::duration<double>(Clock::now() - start).count());
}

// Icons that each exceed one cutout budget, by name.
std::vector<std::pair<std::string, std::string>> BudgetIcons()
{
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\"><path d=\"";
    const std::string tail = "\"/></svg>";
    std::string cubics = "M0,0", points = "M0,0", crossings;
    // One curve more than the budget of 64, and each of them small, so the number of cubics is
    // what goes over.
    for (int i = 0; i < 65; ++i)
        cubics += "C1,1 2,1 3,0";
    // Exactly 64 curves, which stays within the cubic budget. Control points at 900 and -900 make
    // them sweep far outside the 100-unit view box, so flattening them takes many points.
    for (int i = 0; i < 64; ++i)
        points += i % 2 ? "C900,900 0,-900 10,0" : "C0,900 900,-900 0,0";
    // A star polygon of 1,999 points that crosses itself about a million times.
    for (int i = 0; i < 1999; ++i) {
        // Each step is 997/1999 of a turn, almost half, so every edge runs close to the centre and
        // crosses most others. 997 and 1999 share no factor, so all 1,999 points are visited once
        // before the outline closes. The product is a double from the first factor on, so the
        // division is not an integer one.
        const double a = 2 * 3.141592653589793 * i * 997 / 1999;
        // A radius of 45 around 50 keeps the coordinates between 5 and 95, inside the view box.
        crossings +=
            (i == 0 ? "M" : "L") + std::to_string(50 + 45 * std::cos(a)) + "," + std::to_string(50 + 45 * std::sin(a));
    }
    return {{"65 cubics", head + cubics + "Z" + tail},
            {"2,001 flattened points", head + points + "Z" + tail},
            {"4,001 shape points", head + crossings + "Z" + tail}};
}

}  // namespace

int main(int argc, char** argv)
{
    std::string folder, opText, badgeFile;
    fs::path outFolder;
    bool large = false, budgets = false;
    bool worst = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--op" && i + 1 < argc) {
            opText = argv[++i];
            // Only a look ahead: the word is consumed just when it belongs to the operation. In
            // "--op cutout icons" it remains the folder, while in "--op cutout dot.svg icons" the
            // first word becomes the badge.
            const std::string next = i + 1 < argc ? argv[i + 1] : "";
            // The mode is joined with one space, the form that the "adjust " and "version "
            // prefixes in ReadOperation expect.
            if ((opText == "adjust" || opText == "version") && i + 1 < argc)
                opText += std::string(" ") + argv[++i];
            else if ((opText == "overlay" || opText == "cutout") && next.size() > 4 &&
                     next.compare(next.size() - 4, 4, ".svg") == 0)
                badgeFile = argv[++i];
        } else if (arg == "--worst")
            worst = true;
        else if (arg == "--out" && i + 1 < argc)
            outFolder = argv[++i];
        else if (arg == "--large")
            large = true;
        else if (arg == "--budgets")
            budgets = true;
        else if (folder.empty())
            folder = arg;
    }
    Operation op;
    // overlay has to name a badge; cutout may go without and then gets the circle below.
    if (folder.empty() || !ReadOperation(opText, op) || (opText == "overlay" && badgeFile.empty())) {
        std::fprintf(stderr, "usage: transform_bench <folder> --op <operation> [--out <folder>] [--large] [--worst] "
                             "[--budgets]\n");
        return 2;
    }
    if (!badgeFile.empty()) {
        std::ifstream in(badgeFile, std::ios::binary);
        op.badgeText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        op.badgeText = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                       "<circle cx=\"12\" cy=\"12\" r=\"10\" fill=\"#D32F2F\"/></svg>";
    }
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".svg")
            files.push_back(it->path());
    // A fixed order, whatever order the file system lists the entries in.
    std::sort(files.begin(), files.end());

    std::size_t changed = 0, unchanged = 0, refused = 0;
    double seconds = 0;
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::string source{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
        // The file is read before the clock starts and the output is written after it stops, so
        // disk time for the icons stays out of seconds.
        const auto start = Clock::now();
        const sw::IconExplorerBatchItemState state = Run(op, source, output, diagnostics);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        // Anything other than changed or unchanged, such as unsupported or failed, counts as
        // refused.
        if (state == sw::IconExplorerBatchItemState::changed)
            ++changed;
        else if (state == sw::IconExplorerBatchItemState::unchanged)
            ++unchanged;
        else
            ++refused;
        if (!outFolder.empty()) {
            // The path relative to the folder keeps subfolders, so a/x.svg and b/x.svg get
            // separate outputs.
            const fs::path target = outFolder / fs::relative(file, folder);
            fs::create_directories(target.parent_path(), ec);
            std::ofstream(target, std::ios::binary) << output;
        }
    }
    // Timed on its own line and left out of seconds and the counters, so the summary describes the
    // folder alone.
    if (large) {
        const std::string source = LargeIcon();
        std::string output;
        const auto start = Clock::now();
        std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
        const sw::IconExplorerBatchItemState state = Run(op, source, output, diagnostics);
        std::printf("generated 16 MiB, 20,000-element icon: %s, %.3f s%s%s\n", sw::BatchItemStateName(state),
                    std::chrono::duration<double>(Clock::now() - start).count(), diagnostics.empty() ? "" : ": ",
                    diagnostics.empty() ? "" : diagnostics.front().message.c_str());
    }
    // Runs its own replacement and palette transform, whichever operation --op chose.
    if (worst)
        TimeWorstCases();
    // These icons go through the chosen operation, so they meet the cutout's budgets only with
    // --op cutout.
    if (budgets) {
        for (const auto& [name, source] : BudgetIcons()) {
            std::string output;
            std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
            const auto start = Clock::now();
            const sw::IconExplorerBatchItemState state = Run(op, source, output, diagnostics);
            std::printf("budget %s: %s, %.3f s%s%s\n", name.c_str(), sw::BatchItemStateName(state),
                        std::chrono::duration<double>(Clock::now() - start).count(), diagnostics.empty() ? "" : ": ",
                        diagnostics.empty() ? "" : diagnostics.back().message.c_str());
        }
    }
    // The rate covers the time spent in Run: 500 files in 2 s print 250.0. A folder without icons
    // leaves seconds at 0 and prints 0.0 instead of dividing by it.
    std::printf("%zu files, %zu changed, %zu unchanged, %zu refused, %.3f s, %.1f files/s\n", files.size(), changed,
                unchanged, refused, seconds, seconds > 0 ? files.size() / seconds : 0.0);
    return 0;
}
