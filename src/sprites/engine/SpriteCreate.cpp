/*
 * Builds new sprite texts, either with empty placeholder symbols or from standalone SVG icons, and
 * reads the pixel size of a single SVG. Both builders assemble an XML tree, serialise it and load
 * the result again, and hand the text over only when that load yields the expected entries.
 * CreateFromIcons works in two passes: it first reads and measures every icon, then gives out ids
 * and rewrites styles, since both need names gathered from the whole selection. On failure the
 * output text stays as it was, and failedIcon tells which icon was at fault, or kNoIndex when it
 * was none in particular.
 */
#include <limits>
#include <memory>

#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteReferenceIndex.h"
#include "sprites/engine/SpriteReferences.h"
#include "sprites/engine/SpriteStructure.h"
#include "sprites/engine/SpriteStyles.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"

namespace swsprite {

namespace {

constexpr int kMaxPlaceholderIcons = 1000;
constexpr std::size_t kMaxCreatedSpriteNameUnits = 512;
constexpr std::size_t kMinCreateIcons = 2;
constexpr std::size_t kMaxCreateIcons = 1000;

// Returns a detached node that the caller owns.
wxXmlNode* NewSpriteRoot()
{
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    root->AddAttribute("xmlns", kSvgNamespace);
    root->AddAttribute("xmlns:xlink", kXlinkNamespace);
    root->AddAttribute("version", "1.1");
    root->AddAttribute("data-quorvel-sprite", "1");
    return root;
}

wxXmlNode* TextElement(const char* name, const wxString& text)
{
    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), text));
    return element;
}

// A detached icon root gets a viewBox from its pixel size when it has none.
bool GiveUsableCanvas(wxXmlNode* root)
{
    std::string viewBox;
    if (ReadViewBox(root, viewBox))
        return true;
    // A viewBox that is present but unreadable is refused rather than replaced by one made from
    // the pixel size.
    if (root->HasAttribute("viewBox"))
        return false;
    double width = -1;
    double height = -1;
    if (!ReadLengthAttribute(root, "width", width, -1, -1) || !ReadLengthAttribute(root, "height", height, -1, -1) ||
        !(width > 0) || !(height > 0))
        return false;
    // An icon of 24 by 16 pixels gets "0 0 24 16", so its drawing keeps its scale when the root
    // becomes a symbol.
    root->AddAttribute("viewBox", sw::FromUtf8("0 0 " + FormatRoundTripNumber(width) + " " +
                                               FormatRoundTripNumber(height)));
    return true;
}

}  // namespace

// Each placeholder is a symbol holding only a title, with the ids icon-1, icon-2 and so on. The
// settings are all checked before the first node is allocated, so the early returns have nothing
// to free.
bool Source::CreateEmpty(const NewSpriteSettings& settings, wxString& text, wxString* error)
{
    SetError(error, wxString());
    const wxString name = TrimAsciiSpace(settings.name);
    const std::size_t nameUnits = Utf16Length(name);
    if (nameUnits == 0 || nameUnits > kMaxSpriteNameUnits) {
        SetError(error, wxTRANSLATE("Use a sprite name containing between 1 and 128 characters."));
        return false;
    }
    if (Utf16Length(settings.description) > kMaxDescriptionUnits) {
        SetError(error, wxTRANSLATE("The sprite description is limited to 2,048 characters."));
        return false;
    }
    if (settings.iconWidth < kMinIconPixels || settings.iconWidth > kMaxIconPixels ||
        settings.iconHeight < kMinIconPixels || settings.iconHeight > kMaxIconPixels) {
        SetError(error, wxTRANSLATE("Icon dimensions must be between 8 and 1,024 pixels."));
        return false;
    }
    if (settings.iconCount < 1 || settings.iconCount > kMaxPlaceholderIcons) {
        SetError(error, wxTRANSLATE("Create between 1 and 1,000 icons in a new sprite."));
        return false;
    }
    wxXmlNode* root = NewSpriteRoot();
    const wxString width = wxString::Format("%d", settings.iconWidth);
    const wxString height = wxString::Format("%d", settings.iconHeight);
    root->AddAttribute("data-quorvel-sprite-icon-width", width);
    root->AddAttribute("data-quorvel-sprite-icon-height", height);
    root->AddChild(TextElement("title", name));
    if (!settings.description.empty())
        root->AddChild(TextElement("desc", settings.description));
    for (int i = 1; i <= settings.iconCount; ++i) {
        const wxString id = wxString::Format("icon-%d", i);
        auto* symbol = new wxXmlNode(wxXML_ELEMENT_NODE, "symbol");
        symbol->AddAttribute("id", id);
        symbol->AddAttribute("viewBox", "0 0 " + width + " " + height);
        symbol->AddChild(TextElement("title", id));
        root->AddChild(symbol);
    }
    const wxString created = sw::FromUtf8(SerializeXmlSubtree(root));
    // The new text must pass the same loader as a sprite from disk, with one entry for each
    // requested icon, before the caller sees it.
    Source loaded;
    if (created.empty() || loaded.LoadImpl(created, nullptr, kNoEntryLimit) != LoadResult::Loaded ||
        loaded.Entries().size() != static_cast<std::size_t>(settings.iconCount) ||
        !loaded.IsFullyQualifiedCollection()) {
        SetError(error, wxTRANSLATE("The new SVG sprite could not be validated safely."));
        return false;
    }
    text = created;
    return true;
}

// Turns each icon into a symbol of one new sprite. The order of the icons is the order of the
// entries, which the last check relies on when it compares ids by position.
bool Source::CreateFromIcons(const wxString& spriteName, const std::vector<StandaloneIconInput>& icons, wxString& text,
                             std::size_t& failedIcon, wxString* error)
{
    SetError(error, wxString());
    failedIcon = kNoIndex;
    const auto fail = [error](const wxString& message) {
        SetError(error, message);
        return false;
    };
    if (icons.size() < kMinCreateIcons || icons.size() > kMaxCreateIcons)
        return fail(wxTRANSLATE("Select between 2 and 1,000 SVG icons to create a sprite."));
    const wxString name = TrimAsciiSpace(spriteName);
    const std::size_t nameUnits = Utf16Length(name);
    if (nameUnits == 0 || nameUnits > kMaxCreatedSpriteNameUnits)
        return fail(wxTRANSLATE("Choose a valid sprite name."));

    std::size_t totalBytes = 0;
    // Starts at 2 to leave room for elements beyond the icons' own, as the sprite root and its
    // title are created later.
    std::size_t elementCount = 2;
    std::set<std::string> classNames;
    std::vector<std::unique_ptr<wxXmlNode>> symbols;
    symbols.reserve(icons.size());
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Set before any check of this icon, so every early return in the loop already names it.
        failedIcon = i;
        const StandaloneIconInput& icon = icons[i];
        const std::size_t bytes = sw::ToUtf8(icon.svgText).size();
        // Comparing with the remaining room avoids an overflowing sum; totalBytes has passed this
        // test in each earlier round, so the subtraction can't wrap.
        if (bytes > kMaxSpriteBytes - totalBytes)
            return fail(wxTRANSLATE("The selected SVG icons exceed the 16 MiB sprite source limit."));
        const std::size_t nameLength = Utf16Length(icon.name);
        if (nameLength == 0 || nameLength > kMaxIconNameUnits)
            return fail(wxTRANSLATE("Choose an icon name containing between 1 and 512 characters."));
        Source probe;
        wxString loadError;
        // The load is a probe for the kind of input: a real sprite and an invalid text are
        // refused, and any other result goes on as a single icon.
        const LoadResult kind = probe.LoadImpl(icon.svgText, &loadError, kNoEntryLimit);
        if (kind == LoadResult::Loaded)
            return fail(wxTRANSLATE("An SVG sprite cannot be added as a standalone icon."));
        if (kind == LoadResult::Invalid)
            return fail(loadError);
        wxXmlDocument document;
        if (!ParseStandaloneSvg(icon.svgText, document, error))
            return false;
        // Detaching the root lets the symbol outlive the document, which ends with this round of
        // the loop.
        std::unique_ptr<wxXmlNode> symbol(document.DetachRoot());
        if (!GiveUsableCanvas(symbol.get()))
            return fail(wxTRANSLATE("The SVG icon needs a valid viewBox or positive pixel dimensions."));
        symbol->SetName("symbol");
        StripEnableBackground(symbol.get());
        if (!ReplaceTitleText(symbol.get(), icon.name))
            return fail(wxTRANSLATE("The imported icon title cannot be replaced safely."));
        // Class names of all icons are gathered before ImportIconStyles runs, so the names it is
        // given cover later icons too.
        ForEachElement(symbol.get(), [&](wxXmlNode* element) {
            ++elementCount;
            for (std::string& c : swsvgstyles::SplitClassList(AttributeUtf8(element, "class")))
                classNames.insert(std::move(c));
        });
        if (elementCount > kMaxSpriteElements)
            return fail(wxTRANSLATE("The selected icons exceed the SVG element limit."));
        totalBytes += bytes;
        symbols.push_back(std::move(symbol));
    }

    // All public ids are allocated before any id inside an icon, from the same pool, so an inner
    // id of the first icon can't take the public id of a later one.
    UniqueIds ids;
    std::vector<std::string> entryIds;
    entryIds.reserve(icons.size());
    for (const StandaloneIconInput& icon : icons)
        entryIds.push_back(ids.AllocateResuming(MakeIconIdBase(icon.name)));

    std::unique_ptr<wxXmlNode> root(NewSpriteRoot());
    ReplaceTitleText(root.get(), name);
    std::size_t styleCounter = 1;
    const IdAllocator allocate = [&ids](const std::string& wanted) { return ids.AllocateResuming(wanted); };
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        failedIcon = i;
        wxXmlNode* symbol = symbols[i].get();
        // AssignImportedIds fills this list and ImportIconStyles reads it, so the two calls must
        // stay in this order.
        std::vector<wxXmlNode*> elements;
        if (!AssignImportedIds(symbol, entryIds[i], allocate, elements, error) ||
            !ImportIconStyles(symbol, elements, classNames, {}, &styleCounter, error) ||
            !CheckImportedIconEditable(MinimalSpriteText(symbol), error))
            return false;
        // The root takes over the symbol here; until then the unique_ptr frees it on an early
        // return.
        root->AddChild(symbols[i].release());
    }
    // From here on a failure concerns the whole sprite, so no icon is blamed unless the check of
    // entries below finds one.
    failedIcon = kNoIndex;
    const std::string bytes = SerializeXmlSubtree(root.release());
    if (bytes.empty() || bytes.size() > kMaxSpriteBytes)
        return fail(wxTRANSLATE("The created sprite exceeds the 16 MiB source limit or could not be serialized."));
    const wxString created = sw::FromUtf8(bytes);
    Source loaded;
    if (loaded.LoadImpl(created, nullptr, kNoEntryLimit) != LoadResult::Loaded ||
        loaded.Entries().size() != icons.size())
        return fail(wxTRANSLATE("The new SVG sprite could not be validated safely."));
    for (std::size_t j = 0; j < loaded.Entries().size(); ++j) {
        const Entry& entry = loaded.Entries()[j];
        // An icon can pass its own import check and still be protected inside the full sprite, so
        // each entry is looked at again after loading.
        if (!entry.editable || sw::ToUtf8(entry.id) != entryIds[j]) {
            failedIcon = j;
            return fail(ComposedText(
                sw::TextNote(SW_TEXT("The created sprite could not keep this icon independently editable. {reason}"))
                    .Part("reason", ReasonNote(entry.reason))));
        }
    }
    const ReferenceIndex index = BuildReferenceIndex(*loaded.m_impl);
    if (!index.message.empty())
        return fail(index.message);
    text = created;
    return true;
}

// Pixel attributes win over the viewBox, but only as a pair: with width 48, no height and a
// viewBox of "0 0 24 24" the result is 24 by 24. The outputs stay untouched when neither source
// gives a positive size.
bool ReadSvgCanvasSize(const wxString& text, double& width, double& height)
{
    wxXmlDocument document;
    if (!ParseStandaloneSvg(text, document))
        return false;
    const wxXmlNode* root = document.GetRoot();
    double w = -1;
    double h = -1;
    if (ReadLengthAttribute(root, "width", w, -1, -1) && ReadLengthAttribute(root, "height", h, -1, -1) && w > 0 &&
        h > 0) {
        width = w;
        height = h;
        return true;
    }
    std::vector<double> numbers;
    if (root->HasAttribute("viewBox") && ParseNumberList(AttributeUtf8(root, "viewBox"), numbers) &&
        numbers.size() == 4 && numbers[2] > 0 && numbers[3] > 0) {
        width = numbers[2];
        height = numbers[3];
        return true;
    }
    return false;
}

}  // namespace swsprite
