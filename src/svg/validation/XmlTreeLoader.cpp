#include "svg/validation/XmlTreeLoader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <expat.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlDocumentLoad.h"
#include "svg/validation/OutputValidation.h"

namespace swsvg {

namespace {

// The stand-in's first character: XML text cannot hold it, as a character
// or as a reference, so no parsed text starts with it.
constexpr wxChar kHeldMark = 0x01;

// Every held text of every live holder, by its number (never reused), so
// that a stand-in is read on any thread and one whose holder has gone
// reads as itself.
struct HeldRegistry {
    std::mutex lock;
    std::uint64_t next = 1;
    std::unordered_map<std::uint64_t, std::string_view> texts;
};

HeldRegistry& Registry()
{
    static HeldRegistry registry;
    return registry;
}

std::optional<std::string_view> FindHeld(const wxString& content)
{
    if (content.length() < 2 || content[0] != kHeldMark || content.length() > 21)
        return std::nullopt;
    std::uint64_t number = 0;
    for (std::size_t i = 1; i < content.length(); ++i) {
        const wxUniChar c = content[i];
        if (c < '0' || c > '9')
            return std::nullopt;
        number = number * 10 + static_cast<std::uint64_t>(c.GetValue() - '0');
    }
    HeldRegistry& registry = Registry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    const auto it = registry.texts.find(number);
    if (it == registry.texts.end())
        return std::nullopt;
    return it->second;
}

bool IsCharacterData(const wxXmlNode* node)
{
    return node && (node->GetType() == wxXML_TEXT_NODE || node->GetType() == wxXML_CDATA_SECTION_NODE);
}

}  // namespace

HeldXmlTexts::~HeldXmlTexts()
{
    HeldRegistry& registry = Registry();
    const std::lock_guard<std::mutex> guard(registry.lock);
    for (const std::unique_ptr<Entry>& entry : m_texts)
        registry.texts.erase(entry->number);
}

wxString HeldXmlTexts::Register(std::unique_ptr<Entry> entry)
{
    {
        HeldRegistry& registry = Registry();
        const std::lock_guard<std::mutex> guard(registry.lock);
        entry->number = registry.next++;
        registry.texts.emplace(entry->number, entry->text);
    }
    wxString standIn(kHeldMark);
    standIn << wxString::Format(wxS("%llu"), static_cast<unsigned long long>(entry->number));
    m_texts.push_back(std::move(entry));
    return standIn;
}

wxString HeldXmlTexts::Hold(std::string utf8)
{
    auto entry = std::make_unique<Entry>();
    entry->owned = std::move(utf8);
    entry->text = entry->owned;
    return Register(std::move(entry));
}

wxString HeldXmlTexts::HoldView(std::string_view run)
{
    auto entry = std::make_unique<Entry>();
    entry->text = run;
    m_views = true;
    return Register(std::move(entry));
}

std::optional<std::string_view> HeldXmlText(const wxXmlNode* node)
{
    return IsCharacterData(node) ? FindHeld(node->GetContent()) : std::nullopt;
}

wxString XmlNodeText(const wxXmlNode* node)
{
    if (const std::optional<std::string_view> held = HeldXmlText(node))
        return sw::FromUtf8(*held);
    return node->GetContent();
}

std::string XmlNodeTextUtf8(const wxXmlNode* node)
{
    if (const std::optional<std::string_view> held = HeldXmlText(node))
        return std::string(*held);
    return sw::ToUtf8(node->GetContent());
}

bool AppendXmlNodeTextUtf8(std::string& out, const wxXmlNode* node)
{
    if (const std::optional<std::string_view> held = HeldXmlText(node)) {
        out += *held;
        return true;
    }
    return sw::AppendStrictUtf8(out, node->GetContent());
}

std::size_t XmlNodeTextUtf8Size(const wxXmlNode* node)
{
    if (const std::optional<std::string_view> held = HeldXmlText(node))
        return held->size();
    return sw::ToUtf8(node->GetContent()).size();
}

namespace {

struct TreeBuilder {
    XML_Parser parser = nullptr;
    bool keepWhitespace = false;
    bool keepTextWhitespace = false;
    // Only the root element and its attributes are built; the rest of the
    // text is still parsed and counted.
    bool rootOnly = false;
    // The parse stops once the root's start tag is read.
    bool rootTagOnly = false;
    bool stoppedAtRoot = false;
    std::size_t skipped = 0;  // open elements below the root, not built
    // With an outline, what is built of each element; `contentKept` runs
    // beside `open` (the document level keeps nothing but its root then).
    const XmlTreeOutline* outline = nullptr;
    std::vector<bool> contentKept;
    wxXmlNode* document = nullptr;
    std::vector<wxXmlNode*> open;       // the document node, then open elements
    std::vector<wxXmlNode*> lastChild;  // per entry of `open`
    wxXmlNode* text = nullptr;          // the text or CDATA node being filled
    bool inCdata = false;
    std::string pending;  // character data not yet in `text`
    HeldXmlTexts* held = nullptr;
    // With a holder that may view the source, a run that reads as its bytes
    // there is tracked as [viewStart, viewEnd) of it instead of in
    // `pending`, until a piece of it reads otherwise.
    bool viewsSource = false;
    bool viewing = false;
    std::size_t viewStart = 0;
    std::size_t viewEnd = 0;
    // The text being parsed, so that a run of character data is given its
    // room at once: its source is never shorter than what it reads as.
    std::string_view source;
    std::size_t elements = 0;
    bool overLimit = false;
    const std::function<bool()>* cancel = nullptr;
    bool cancelled = false;

    wxXmlNode* Parent() const { return open.back(); }

    // Appends in constant time (the toolkit's own append walks the list).
    void Append(wxXmlNode* node)
    {
        wxXmlNode*& last = lastChild.back();
        if (last)
            Parent()->InsertChildAfter(node, last);
        else
            Parent()->AddChild(node);
        last = node;
    }

    bool KeepsContent() const { return !outline || contentKept.back(); }

    bool InTextContent() const
    {
        if (open.size() < 2)
            return false;
        const wxString& name = open.back()->GetName();
        return name == wxS("text") || name == wxS("tspan") || name == wxS("textPath");
    }

    // White space after an element inside a page's markup (below a foreign
    // object, title or desc) is text a page shows: "<b>bold</b> <i>it</i>".
    bool KeepsPageSpace() const
    {
        if (open.size() < 2 || !lastChild.back() || lastChild.back()->GetType() != wxXML_ELEMENT_NODE)
            return false;
        for (const wxXmlNode* e = open.back()->GetParent(); e && e->GetType() == wxXML_ELEMENT_NODE;
             e = e->GetParent()) {
            wxString local = e->GetName().AfterLast(':');
            local.MakeLower();
            if (local == wxS("foreignobject") || local == wxS("title") || local == wxS("desc"))
                return true;
        }
        return false;
    }

    bool HasPending() const { return viewing || !pending.empty(); }

    // The room a run starting at `start` of the source takes: it ends at the
    // next tag (at the section's end inside CDATA).
    std::size_t RoomFrom(std::size_t start) const
    {
        const std::size_t end = inCdata ? source.find("]]>", start) : source.find('<', start);
        return (end == std::string_view::npos ? source.size() : end) - start;
    }

    // The viewed run becomes a text of its own, with the room of its
    // whole run, so that what follows can be appended.
    void CopyViewedRun()
    {
        if (!viewing)
            return;
        pending.reserve(std::max(RoomFrom(viewStart), viewEnd - viewStart));
        pending.assign(source.substr(viewStart, viewEnd - viewStart));
        viewing = false;
    }

    void DropPending()
    {
        pending.clear();
        viewing = false;
    }

    void FlushText()
    {
        if (!HasPending())
            return;
        if (!KeepsContent()) {
            DropPending();
            return;
        }
        const std::string_view run = viewing ? source.substr(viewStart, viewEnd - viewStart) : pending;
        if (!inCdata && !keepWhitespace && !(keepTextWhitespace && InTextContent()) &&
            run.find_first_not_of(" \t\r\n") == std::string::npos && !KeepsPageSpace()) {
            DropPending();
            return;
        }
        // Text outside the root is not kept, as the toolkit does not keep it.
        if (!inCdata && open.size() == 1) {
            DropPending();
            return;
        }
        // A long text is held once at a time: the UTF-8 text goes before
        // the wide one is handed over, and the wide one is swapped into the
        // new node rather than copied (the node's setter copies, and the
        // toolkit's strings do not move). The node is this builder's own and
        // not const, so writing its content through the reference is sound.
        auto* node = new wxXmlNode(inCdata ? wxXML_CDATA_SECTION_NODE : wxXML_TEXT_NODE,
                                   inCdata ? wxS("cdata") : wxS("text"));
        wxString content;
        const bool holds = held && run.size() >= kHeldXmlTextBytes && run.find_first_not_of(" \t\r\n") != std::string::npos;
        if (holds && viewing) {
            content = held->HoldView(run);
            viewing = false;
        } else if (holds) {
            // The room given was the source's length, which references
            // make longer than the text.
            if (pending.capacity() > pending.size() + pending.size() / 4)
                pending.shrink_to_fit();
            content = held->Hold(std::move(pending));
            pending = std::string();
        } else {
            content = sw::FromUtf8(run);
            viewing = false;
            std::string().swap(pending);
        }
        const_cast<wxString&>(node->GetContent()).swap(content);
        Append(node);
    }
};

void XMLCALL OnTreeStart(void* data, const XML_Char* name, const XML_Char** attributes)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    // `open` holds the document node too, so its size is the new depth.
    if (++b.elements > kMaxXmlElements || b.open.size() + b.skipped > static_cast<std::size_t>(kMaxXmlDepth)) {
        b.overLimit = true;
        XML_StopParser(b.parser, XML_FALSE);
        return;
    }
    // Asked now and then: a call per element would cost more than the
    // element, and a few hundred elements parse in well under a millisecond.
    if (b.cancel && *b.cancel && b.elements % 256 == 0 && (*b.cancel)()) {
        b.cancelled = true;
        XML_StopParser(b.parser, XML_FALSE);
        return;
    }
    if (b.rootOnly && b.open.size() > 1) {
        ++b.skipped;
        return;
    }
    b.FlushText();
    auto* node = new wxXmlNode(wxXML_ELEMENT_NODE, sw::FromUtf8(name));
    node->SetAttributes(sw::MakeXmlAttributes(attributes, b.outline ? b.outline->keepAttribute : nullptr));
    b.Append(node);
    b.open.push_back(node);
    b.lastChild.push_back(nullptr);
    if (b.outline)
        b.contentKept.push_back(!b.outline->keepContentOf || b.outline->keepContentOf(name));
    if (b.rootTagOnly && b.open.size() == 2) {
        b.stoppedAtRoot = true;
        XML_StopParser(b.parser, XML_FALSE);
    }
}

void XMLCALL OnTreeEnd(void* data, const XML_Char*)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    // A stopped parser still ends the empty element it stopped at.
    if (b.overLimit || b.cancelled)
        return;
    if (b.skipped > 0) {
        --b.skipped;
        return;
    }
    b.FlushText();
    b.open.pop_back();
    b.lastChild.pop_back();
    if (b.outline)
        b.contentKept.pop_back();
}

void XMLCALL OnTreeText(void* data, const XML_Char* text, int length)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.rootOnly || !b.KeepsContent())
        return;
    const std::size_t count = static_cast<std::size_t>(length);
    const XML_Index at = XML_GetCurrentByteIndex(b.parser);
    const bool inSource = at >= 0 && static_cast<std::uint64_t>(at) < b.source.size();
    if (b.viewsSource && inSource) {
        // A piece is the source's own bytes where it starts: a reference or
        // a rewritten line end reads otherwise there.
        const std::size_t start = static_cast<std::size_t>(at);
        const bool verbatim =
            count <= b.source.size() - start && std::memcmp(b.source.data() + start, text, count) == 0;
        if (verbatim && !b.HasPending()) {
            b.viewing = true;
            b.viewStart = start;
            b.viewEnd = start + count;
            return;
        }
        if (verbatim && b.viewing && start == b.viewEnd) {
            b.viewEnd += count;
            return;
        }
    }
    b.CopyViewedRun();
    if (b.pending.empty() && inSource) {
        // The run ends at the next tag in the source (at the section's end
        // inside CDATA): the room it takes, rather than doubling towards it
        // and keeping up to twice its length.
        const std::size_t room = b.RoomFrom(static_cast<std::size_t>(at));
        if (room > count)
            b.pending.reserve(room);
    }
    b.pending.append(text, count);
}

void XMLCALL OnTreeCdataStart(void* data)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.rootOnly)
        return;
    b.FlushText();
    b.inCdata = true;
}

void XMLCALL OnTreeCdataEnd(void* data)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.rootOnly)
        return;
    // An empty section is still a section.
    if (!b.HasPending() && b.KeepsContent())
        b.Append(new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxS("cdata"), wxString()));
    else
        b.FlushText();
    b.inCdata = false;
}

void XMLCALL OnTreeComment(void* data, const XML_Char* comment)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.rootOnly || !b.KeepsContent())
        return;
    b.FlushText();
    b.Append(new wxXmlNode(wxXML_COMMENT_NODE, wxS("comment"), sw::FromUtf8(comment)));
}

void XMLCALL OnTreeInstruction(void* data, const XML_Char* target, const XML_Char* content)
{
    auto& b = *static_cast<TreeBuilder*>(data);
    if (b.rootOnly || !b.KeepsContent())
        return;
    b.FlushText();
    b.Append(new wxXmlNode(wxXML_PI_NODE, sw::FromUtf8(target), sw::FromUtf8(content)));
}

// A default handler keeps the parser from expanding internal entities: the
// toolkit's loader drops their references and the element model never expands
// them, so a tree loaded here draws what the model draws.
void XMLCALL OnTreeDefault(void*, const XML_Char*, int) {}

}  // namespace

namespace {

bool LoadTree(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace, bool rootOnly,
              const std::function<bool()>& cancel, const XmlTreeOutline* outline = nullptr,
              bool keepTextWhitespace = false, HeldXmlTexts* held = nullptr, bool rootTagOnly = false)
{
    document.SetDocumentNode(nullptr);
    if (utf8.size() > static_cast<std::size_t>(INT_MAX))
        return false;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (!parser)
        return false;
    TreeBuilder builder;
    builder.parser = parser;
    builder.keepWhitespace = keepWhitespace;
    builder.keepTextWhitespace = keepTextWhitespace;
    builder.rootOnly = rootOnly || rootTagOnly;
    builder.rootTagOnly = rootTagOnly;
    builder.cancel = &cancel;
    builder.outline = outline;
    builder.held = held;
    builder.source = utf8;
    builder.viewsSource = held && held->ViewsInto(utf8);
    builder.contentKept.push_back(false);
    builder.document = new wxXmlNode(wxXML_DOCUMENT_NODE, wxString());
    builder.open.push_back(builder.document);
    builder.lastChild.push_back(nullptr);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, OnTreeStart, OnTreeEnd);
    XML_SetCharacterDataHandler(parser, OnTreeText);
    XML_SetCdataSectionHandler(parser, OnTreeCdataStart, OnTreeCdataEnd);
    XML_SetCommentHandler(parser, OnTreeComment);
    XML_SetProcessingInstructionHandler(parser, OnTreeInstruction);
    XML_SetDefaultHandler(parser, OnTreeDefault);
    // The parser copies what it is given into a buffer of its own. A tag
    // that spans two pieces is kept, moved and scanned again from its start
    // with every piece it reaches, so a value of 16 MiB in pieces of 4 MiB
    // was scanned two and a half times and copied once more besides; the
    // checks read at most 16 MiB, and one piece of it costs the buffer's
    // fresh memory once (measured on the command line's export: 0.63 s
    // against 0.89 s for a 16 MiB attribute, no slower for a 16 MiB text or
    // the editor's open). Larger texts still go in pieces.
    constexpr std::size_t kPiece = std::size_t(32) << 20;
    bool parsed = true;
    std::size_t offset = 0;
    do {
        const std::size_t piece = std::min(kPiece, utf8.size() - offset);
        const bool last = offset + piece == utf8.size();
        if (XML_Parse(parser, utf8.data() + offset, static_cast<int>(piece), last ? XML_TRUE : XML_FALSE) !=
            XML_STATUS_OK) {
            // Stopped on purpose after the root's start tag.
            parsed = builder.stoppedAtRoot && !builder.overLimit && !builder.cancelled;
            break;
        }
        offset += piece;
    } while (offset < utf8.size());
    XML_ParserFree(parser);
    if (!parsed || builder.overLimit || builder.cancelled) {
        delete builder.document;
        return false;
    }
    builder.FlushText();
    document.SetDocumentNode(builder.document);
    return document.GetRoot() != nullptr;
}

}  // namespace

bool LoadXmlTreeInOnePass(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace,
                          const std::function<bool()>& cancel, bool keepTextWhitespace, HeldXmlTexts* held)
{
    return LoadTree(utf8, document, keepWhitespace, false, cancel, nullptr, keepTextWhitespace, held);
}

bool LoadXmlOutlineInOnePass(std::string_view utf8, wxXmlDocument& document, bool keepWhitespace,
                             const XmlTreeOutline& outline, const std::function<bool()>& cancel, HeldXmlTexts* held)
{
    return LoadTree(utf8, document, keepWhitespace, false, cancel, &outline, false, held);
}

bool LoadXmlRootInOnePass(std::string_view utf8, wxXmlDocument& document)
{
    return LoadTree(utf8, document, false, true, {});
}

bool LoadXmlRootTagOnly(std::string_view utf8, wxXmlDocument& document)
{
    return LoadTree(utf8, document, false, true, {}, nullptr, false, nullptr, true);
}

}  // namespace swsvg
