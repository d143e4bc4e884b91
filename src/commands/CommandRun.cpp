#include "commands/CommandRun.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/SpriteWrappers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/SvgNumericError.h"

// The member is declared with the command interface below the document; the
// directive lets this definition find the class wherever it is declared.
using namespace sw;

void Command::Run(bool undoOnAnyFailure) { sw::RunCommand(*this, undoOnAnyFailure); }

namespace sw {

namespace {

unsigned long long g_sourceSerialisations = 0;

// One element as the writer sees it: its serial and a hash of its kind, its
// attribute entries, its text children and the serials of its element
// children in order (so an element that gained, lost or reordered children
// counts as changed).
struct ElementPrint {
    int serial = 0;
    std::uint64_t hash = 0;
};

struct TreePrint {
    std::vector<ElementPrint> elements;  // document order
    int depth = 0;
};

class Fnv1a {
public:
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            m_hash ^= p[i];
            m_hash *= 0x100000001b3ull;
        }
    }
    template <typename T> void Value(T value) { Bytes(&value, sizeof value); }
    void Text(std::string_view text)
    {
        Value(text.size());
        Bytes(text.data(), text.size());
    }
    std::uint64_t Result() const { return m_hash; }

private:
    std::uint64_t m_hash = 0xcbf29ce484222325ull;
};

std::uint64_t HashElement(const wxlunasvg::SVGElement& element)
{
    Fnv1a hash;
    hash.Value(static_cast<std::uint8_t>(element.id()));
    for (const wxlunasvg::AttributeEntry& entry : element.attributes()) {
        hash.Value(entry.specificity);
        hash.Value(static_cast<std::uint8_t>(entry.id));
        hash.Text(entry.value);
    }
    for (const wxlunasvg::SVGNode* child = element.firstChild(); child; child = child->nextSibling()) {
        if (child->isElement()) {
            hash.Value<std::uint8_t>(1);
            hash.Value(child->serial());
        } else if (child->isTextNode()) {
            hash.Value<std::uint8_t>(2);
            hash.Text(static_cast<const wxlunasvg::SVGTextNode*>(child)->data());
        }
    }
    return hash.Result();
}

TreePrint PrintTree(const wxlunasvg::SVGElement* root)
{
    TreePrint print;
    std::vector<std::pair<const wxlunasvg::SVGElement*, int>> stack;
    if (root)
        stack.emplace_back(root, 0);
    while (!stack.empty()) {
        const auto [element, depth] = stack.back();
        stack.pop_back();
        print.depth = std::max(print.depth, depth);
        print.elements.push_back({element->serial(), HashElement(*element)});
        const std::size_t mark = stack.size();
        for (const wxlunasvg::SVGNode* child = element->firstChild(); child; child = child->nextSibling())
            if (child->isElement())
                stack.emplace_back(static_cast<const wxlunasvg::SVGElement*>(child), depth + 1);
        std::reverse(stack.begin() + static_cast<std::ptrdiff_t>(mark), stack.end());
    }
    return print;
}

// The tree a serialisation last proved writable, element by element.
struct ProvenSourceState {
    const qvSvgDocument* document = nullptr;
    const wxlunasvg::Document* model = nullptr;
    std::uint64_t generation = 0;
    std::unordered_map<int, std::uint64_t> elements;
    bool valid = false;
};

ProvenSourceState& ProvenSource()
{
    static ProvenSourceState state;
    return state;
}

// The document the checks look at: the active one with an element model.
qvSvgDocument* CheckedDocument()
{
    qvSvgDocument* document = CurrentEditorHost().ActiveDocument();
    if (!document || !document->GetElementModel())
        return nullptr;
    return document;
}

bool HasAnySpriteSession(qvSvgDocument& document)
{
    return document.GetSpriteSession() != nullptr || CurrentEditorHost().SpriteSessionOf(document) != nullptr;
}

bool IsProvenDocument(const qvSvgDocument& document)
{
    const ProvenSourceState& proven = ProvenSource();
    return proven.valid && proven.document == &document && proven.model == document.GetElementModel() &&
           proven.generation == document.GetDocumentGeneration();
}

void RememberProvenSource(const qvSvgDocument& document, const TreePrint& print)
{
    ProvenSourceState& proven = ProvenSource();
    proven.document = &document;
    proven.model = document.GetElementModel();
    proven.generation = document.GetDocumentGeneration();
    proven.elements.clear();
    proven.elements.reserve(print.elements.size());
    for (const ElementPrint& element : print.elements)
        proven.elements.emplace(element.serial, element.hash);
    proven.valid = true;
}

// The full check of SnapshotActiveDocumentSource on one document.
void SerialiseForCheck(qvSvgDocument& document)
{
    ++g_sourceSerialisations;
    const bool spriteDocument = document.GetSpriteSession() != nullptr;
    if (spriteDocument) {
        (void)document.GetSvgTextForSaveUtf8();
        if (document.IsActiveSpriteEntry())
            return;
    }
    (void)document.GetSvgTextUtf8();
}

// The check of a history step. A sprite document, or a plain one not proven
// before, is serialised whole. A proven plain document is compared element
// by element with the proven tree: unchanged, nothing is written; otherwise
// the document writes just the changed elements (with their containers and
// the root), which runs every check of the saved text (the finite-number
// walk of the whole tree, the canvas size, the writer and the validation of
// its output) on them. What did not change was proven writable already.
void CheckActiveSource(qvSvgDocument& document)
{
    if (HasAnySpriteSession(document)) {
        ProvenSource().valid = false;
        SerialiseForCheck(document);
        return;
    }
    const TreePrint print = PrintTree(document.GetElementModel()->rootElement());
    const bool nearLimits = print.elements.size() + 2 >= kMaxXmlElements || print.depth + 2 >= kMaxXmlDepth;
    if (!IsProvenDocument(document) || nearLimits) {
        ProvenSource().valid = false;
        SerialiseForCheck(document);
        RememberProvenSource(document, print);
        return;
    }
    const ProvenSourceState& proven = ProvenSource();
    const int rootSerial = print.elements.empty() ? 0 : print.elements.front().serial;
    std::vector<std::uint32_t> changed;
    bool anyChange = print.elements.size() != proven.elements.size();
    for (const ElementPrint& element : print.elements) {
        const auto found = proven.elements.find(element.serial);
        if (found != proven.elements.end() && found->second == element.hash)
            continue;
        anyChange = true;
        // The root is always written with its attributes; selecting it
        // would select the whole tree.
        if (element.serial != rootSerial)
            changed.push_back(static_cast<std::uint32_t>(element.serial));
    }
    if (!anyChange)
        return;
    ProvenSource().valid = false;
    ++g_sourceSerialisations;
    (void)document.GetSvgTextUtf8(&changed);
    RememberProvenSource(document, print);
}

// Undoes a failed step and brings the views back; a failure in here takes
// the place of the first one.
void UndoFailedStep(Command& command)
{
    command.undo();
    CheckActiveSourceAfterStep();
    command.refresh();
}

}  // namespace

void SnapshotActiveDocumentSource()
{
    qvSvgDocument* document = CheckedDocument();
    if (!document)
        return;
    SerialiseForCheck(*document);
}

void CheckActiveSourceBeforeStep()
{
    if (qvSvgDocument* document = CheckedDocument())
        CheckActiveSource(*document);
}

void CheckActiveSourceAfterStep()
{
    if (qvSvgDocument* document = CheckedDocument())
        CheckActiveSource(*document);
}

void ForgetProvenSource() { ProvenSource().valid = false; }

unsigned long long SourceSerialisationCount() { return g_sourceSerialisations; }

void RunCommand(Command& command, bool undoOnAnyFailure)
{
    // Outside the protected part: a document that cannot be written already
    // is not edited at all.
    CheckActiveSourceBeforeStep();
    try {
        command.execute();
        CheckActiveSourceAfterStep();
        command.refresh();
    } catch (const SvgNumericError&) {
        UndoFailedStep(command);
        throw;
    } catch (...) {
        if (undoOnAnyFailure)
            UndoFailedStep(command);
        throw;
    }
}

}  // namespace sw
