#include "commands/SimpleElementCommands.h"

#include "commands/EditorSelection.h"

#include <stdexcept>

#include "commands/EditorHost.h"
#include "commands/SpriteDuplicate.h"
#include "svg/document/DocumentElementHelpers.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;
using wxlunasvg::SVGNode;

namespace sw {

namespace {

bool VisibilityHandles(ElementID kind)
{
    switch (kind) {
    case ElementID::Circle:
    case ElementID::Ellipse:
    case ElementID::G:
    case ElementID::Line:
    case ElementID::Path:
    case ElementID::Polygon:
    case ElementID::Polyline:
    case ElementID::Rect:
    case ElementID::Svg:
        return true;
    default:
        return false;
    }
}

// The element and the handled elements below it, parents first; a kind
// that is not handled is left out with its whole subtree.
std::vector<SVGElement*> VisibilityTargets(SVGElement* element)
{
    std::vector<SVGElement*> out;
    std::vector<SVGElement*> stack{element};
    while (!stack.empty()) {
        SVGElement* e = stack.back();
        stack.pop_back();
        if (!e || !VisibilityHandles(e->id()))
            continue;
        out.push_back(e);
        for (SVGNode* c = e->lastChild(); c; c = c->previousSibling())
            if (c->isElement())
                stack.push_back(static_cast<SVGElement*>(c));
    }
    return out;
}

// The refresh of the commands that select one created or moved element.
void SelectOneRefresh(const wxlunasvg::Document* document, std::uint32_t serial)
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.PopulateLayers(active ? active->GetElementModel() : const_cast<wxlunasvg::Document*>(document));
    host.ClearLayerSelection();
    if (serial != 0)
        host.SelectElementId(serial);
    host.CollectSelection();
    host.RefreshSelectionInfo();
    host.RepaintCanvas();
    host.UpdateStatusText();
}

SVGElement* ParentBySerial(wxlunasvg::Document* document, std::int64_t serial)
{
    if (!document)
        return nullptr;
    if (serial < 0)
        return document->rootElement();
    return FindElementBySerial(document, static_cast<std::uint32_t>(serial));
}

}  // namespace

// --- visibility --------------------------------------------------------

ChangeVisibilityCommand::ChangeVisibilityCommand(wxlunasvg::Document* document, SVGElement* element, bool visible)
    : document_(document), element_(element), visible_(visible)
{
}

void ChangeVisibilityCommand::execute()
{
    if (!element_)
        return;
    const std::vector<SVGElement*> targets = VisibilityTargets(element_);
    if (!captured_) {
        for (SVGElement* e : targets)
            before_.emplace_back(e, SaveAttribute(e, "visibility"));
        captured_ = true;
    }
    for (SVGElement* e : targets)
        e->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Visibility, visible_ ? "visible" : "hidden");
    if (document_)
        document_->updateLayout();
}

void ChangeVisibilityCommand::undo()
{
    for (const auto& [element, saved] : before_)
        RestoreAttribute(element, "visibility", saved);
    if (document_)
        document_->updateLayout();
}

void ChangeVisibilityCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    if (active)
        active->UpdateAfterEdit();
    host.PopulateLayers(active ? active->GetElementModel() : document_);
    if (host.ActiveToolId() == kDirectSelectionToolId) {
        host.CancelTool();
        host.CollectSelection();
        host.RefreshSelectionInfo();
    }
    host.RepaintCanvas();
    host.UpdateStatusText();
}

// --- rename ------------------------------------------------------------

RenameCommand::RenameCommand(wxlunasvg::Document* document, const SVGElement* element, wxString newId, wxString oldId)
    : document_(document), serial_(element ? static_cast<std::uint32_t>(element->serial()) : 0),
      newId_(std::move(newId)), oldId_(std::move(oldId))
{
}

void RenameCommand::Apply(const wxString& from, const wxString& to)
{
    SVGElement* element = FindElementBySerial(document_, serial_);
    if (!element)
        return;
    const std::string oldText = from.utf8_string();
    const std::string newText = to.utf8_string();
    wxlunasvg::SVGRootElement* root = document_->rootElement();
    if (root && !oldText.empty())
        root->removeElementById(oldText, element);
    element->setAttribute(wxlunasvg::kSpecificityProgram, PropertyID::Id, newText);
    if (root && !newText.empty() && !root->findElementById(newText))
        root->addElementById(newText, element);
}

void RenameCommand::execute() { Apply(oldId_, newId_); }

void RenameCommand::undo() { Apply(newId_, oldId_); }

void RenameCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : document_);
}

// --- duplicate ---------------------------------------------------------

DuplicateCommand::DuplicateCommand(std::vector<SVGElement*> targets, float offsetX, float offsetY)
    : targets_(std::move(targets)), offsetX_(offsetX), offsetY_(offsetY)
{
    if (targets_.empty() || !targets_.front())
        return;
    qvSvgDocument* active = ActiveDocumentFor(targets_.front()->document());
    if (!active || !active->GetSpriteSession())
        return;
    std::vector<SVGElement*> distinct;
    for (SVGElement* target : targets_)
        if (target && std::find(distinct.begin(), distinct.end(), target) == distinct.end())
            distinct.push_back(target);
    std::vector<std::unique_ptr<SVGElement>> copies = PrepareSpriteDuplicates(distinct, *active);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        swsvg::CurrentDocumentServices().TransferPreservedStyle(*active, distinct[i], copies[i].get());
        if (offsetX_ != 0.f || offsetY_ != 0.f)
            ScaleAndOffsetGeometry(copies[i].get(), 1.0, offsetX_, offsetY_, GeometryRewriteOptions{false, true});
        resultSerials_.push_back(static_cast<std::uint32_t>(copies[i]->serial()));
        heldCopies_.push_back(std::move(copies[i]));
    }
    targets_ = distinct;
    spriteCopies_ = true;
}

DuplicateCommand::~DuplicateCommand() = default;

bool DuplicateCommand::TargetsLive() const
{
    if (targets_.empty())
        return false;
    for (SVGElement* target : targets_)
        if (!target || !target->parentElement())
            return false;
    return true;
}

void DuplicateCommand::execute()
{
    if (!TargetsLive())
        return;
    placedCopies_.clear();
    const bool makeCopies = heldCopies_.empty();
    wxlunasvg::Document* document = targets_.front()->document();
    qvSvgDocument* active = ActiveDocumentFor(document);
    if (makeCopies) {
        resultSerials_.clear();
        for (SVGElement* target : targets_) {
            std::unique_ptr<SVGElement> copy = CopyElementIntoDocument(target, target->document());
            if (active)
                swsvg::CurrentDocumentServices().TransferPreservedStyle(*active, target, copy.get());
            if (offsetX_ != 0.f || offsetY_ != 0.f)
                ScaleAndOffsetGeometry(copy.get(), 1.0, offsetX_, offsetY_, GeometryRewriteOptions{false, true});
            resultSerials_.push_back(static_cast<std::uint32_t>(copy->serial()));
            heldCopies_.push_back(std::move(copy));
        }
    }
    SVGElement* first = targets_.front();
    SVGElement* firstParent = first->parentElement();
    for (std::size_t i = 0; i < targets_.size() && i < heldCopies_.size(); ++i) {
        SVGElement* target = targets_[i];
        SVGElement* parent = target->parentElement();
        SVGNode* placed = nullptr;
        if (spriteCopies_)
            placed = parent->insertChildAfter(target, std::move(heldCopies_[i]));
        else
            placed = parent->insertChildAfter(parent == firstParent ? first : nullptr, std::move(heldCopies_[i]));
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
        placedCopies_.push_back(static_cast<SVGElement*>(placed));
    }
    heldCopies_.clear();
    if (document)
        document->updateLayout();
}

void DuplicateCommand::undo()
{
    if (!TargetsLive())
        return;
    heldCopies_.clear();
    for (SVGElement* copy : placedCopies_)
        heldCopies_.push_back(DetachFromParent(copy));
    placedCopies_.clear();
    CurrentEditorHost().ClearSelection();
    if (wxlunasvg::Document* document = targets_.front()->document())
        document->updateLayout();
}

void DuplicateCommand::refresh() { RefreshAndSelect(resultSerials_); }

// --- delete ------------------------------------------------------------

DeleteCommand::DeleteCommand(std::vector<SVGElement*> targets) : targets_(std::move(targets))
{
    for (SVGElement* target : targets_)
        if (target && !document_)
            document_ = target->document();
}

DeleteCommand::~DeleteCommand() = default;

void DeleteCommand::execute()
{
    if (targets_.empty() || !document_)
        return;
    if (!gradientsSaved_) {
        savedGradients_ = swsvg::CaptureGradientDefinitions(document_);
        gradientsSaved_ = true;
    }
    selectionSerials_.clear();
    anchors_.clear();
    parents_.clear();
    removed_.clear();
    removedTargets_.clear();
    for (SVGElement* target : targets_) {
        if (!target || !target->parentElement())
            continue;
        SVGElement* anchor = PreviousElementSibling(target);
        anchors_.push_back(anchor);
        if (anchor)
            selectionSerials_.push_back(static_cast<std::uint32_t>(anchor->serial()));
        parents_.push_back(target->parentElement());
        removedTargets_.push_back(target);
        removed_.push_back(target->parentElement()->removeChild(target));
    }
    swsvg::PruneGradientDefinitions(document_, savedGradients_, wxString());
    document_->updateLayout();
}

void DeleteCommand::undo()
{
    if (targets_.empty() || removed_.empty() || !document_)
        return;
    swsvg::ReplaceGradientDefinitions(document_, savedGradients_);
    selectionSerials_.clear();
    for (std::size_t i = removed_.size(); i-- > 0;) {
        if (!removed_[i])
            continue;
        SVGNode* placed = InsertAfterAnchor(parents_[i], anchors_[i], std::move(removed_[i]));
        RegisterSubtreeIds(static_cast<SVGElement*>(placed));
        selectionSerials_.push_back(static_cast<std::uint32_t>(placed->serial()));
    }
    removed_.clear();
    removedTargets_.clear();
    parents_.clear();
    anchors_.clear();
    CurrentEditorHost().ClearSelection();
    swsvg::PruneGradientDefinitions(document_, savedGradients_, wxString());
    document_->updateLayout();
}

void DeleteCommand::refresh() { RefreshAndSelect(selectionSerials_); }

// --- attribute patch ---------------------------------------------------

PatchAttributesCommand::PatchAttributesCommand(wxlunasvg::Document* document, SVGElement* element,
                                               std::vector<AttributePatch> patch)
    : document_(document), element_(element)
{
    for (AttributePatch& p : patch)
        entries_.push_back(Entry{std::move(p.name), {}, false, std::move(p.value), p.remove});
}

void PatchAttributesCommand::execute()
{
    if (!element_)
        return;
    if (!captured_) {
        for (Entry& entry : entries_) {
            entry.hadOldValue = element_->hasAttribute(entry.name);
            entry.oldValue = element_->getAttribute(entry.name);
        }
        captured_ = true;
    }
    for (const Entry& entry : entries_)
        WriteAttribute(element_, entry.name, entry.remove ? std::string() : entry.newValue);
    if (document_)
        document_->updateLayout();
}

void PatchAttributesCommand::undo()
{
    if (!element_)
        return;
    for (const Entry& entry : entries_)
        WriteAttribute(element_, entry.name, entry.hadOldValue ? entry.oldValue : std::string());
    if (document_)
        document_->updateLayout();
}

void PatchAttributesCommand::refresh()
{
    EditorHost& host = CurrentEditorHost();
    qvSvgDocument* active = host.ActiveDocument();
    host.PopulateLayers(active ? active->GetElementModel() : document_);
    host.RepaintCanvas();
    host.RefreshSelectionInfo();
    host.UpdateStatusText();
}

// --- create ------------------------------------------------------------

DomCreateElementCommand::DomCreateElementCommand(wxlunasvg::Document* document, std::uint8_t kind,
                                                 std::int64_t parentSerial, int index,
                                                 std::vector<NewElementAttribute> attributes)
    : document_(document), kind_(kind), parentSerial_(parentSerial), index_(index), attributes_(std::move(attributes))
{
}

DomCreateElementCommand::~DomCreateElementCommand() = default;

void DomCreateElementCommand::execute()
{
    SVGElement* parent = ParentBySerial(document_, parentSerial_);
    if (!parent)
        return;
    std::unique_ptr<SVGNode> node = std::move(held_);
    if (!node) {
        auto kind = static_cast<ElementID>(kind_);
        if (kind == ElementID::Circle)
            kind = ElementID::Ellipse;
        std::unique_ptr<SVGElement> element = SVGElement::create(document_, kind);
        if (!element)
            return;
        for (const NewElementAttribute& attribute : attributes_)
            if (!attribute.skip)
                WriteAttribute(element.get(), attribute.name, attribute.value);
        createdSerial_ = static_cast<std::uint32_t>(element->serial());
        node = std::move(element);
    }
    created_ = static_cast<SVGElement*>(node.get());
    InsertChildElementAt(parent, std::move(node), index_);
    RegisterSubtreeIds(created_);
    document_->updateLayout();
}

void DomCreateElementCommand::undo()
{
    if (!document_ || !created_ || !created_->parentElement())
        return;
    held_ = DetachFromParent(created_);
    document_->updateLayout();
}

void DomCreateElementCommand::refresh() { SelectOneRefresh(document_, createdSerial_); }

// --- reparent ----------------------------------------------------------

DomReparentCommand::DomReparentCommand(wxlunasvg::Document* document, const SVGElement* element,
                                       std::int64_t newParentSerial, int newIndex)
    : document_(document), serial_(element ? static_cast<std::uint32_t>(element->serial()) : 0),
      newParentSerial_(newParentSerial), newIndex_(newIndex)
{
}

void DomReparentCommand::execute()
{
    SVGElement* element = FindElementBySerial(document_, serial_);
    if (!element || !element->parentElement())
        return;
    SVGElement* destination = ParentBySerial(document_, newParentSerial_);
    if (!destination)
        return;
    // Moving an element under itself would cut its subtree out of the tree.
    if (IsSameOrDescendant(destination, element))
        throw std::runtime_error("Cannot reparent into a descendant.");
    SVGElement* parent = element->parentElement();
    if (!captured_) {
        oldParentSerial_ = parent == document_->rootElement() ? -1 : parent->serial();
        oldIndex_ = IndexOfChildElementWithSerial(parent, serial_);
        captured_ = true;
    }
    int target = newIndex_ < 0 ? CountElementChildren(destination) : newIndex_;
    if (destination == parent && IndexOfChildElementWithSerial(parent, serial_) < target)
        --target;
    std::unique_ptr<SVGNode> node = parent->removeChild(element);
    InsertChildElementAt(destination, std::move(node), target);
    RegisterSubtreeIds(element);
    document_->updateLayout();
}

void DomReparentCommand::undo()
{
    if (!captured_)
        return;
    SVGElement* element = FindElementBySerial(document_, serial_);
    SVGElement* oldParent = ParentBySerial(document_, oldParentSerial_);
    if (!element || !element->parentElement() || !oldParent)
        return;
    std::unique_ptr<SVGNode> node = element->parentElement()->removeChild(element);
    InsertChildElementAt(oldParent, std::move(node), oldIndex_ < 0 ? CountElementChildren(oldParent) : oldIndex_);
    RegisterSubtreeIds(element);
    document_->updateLayout();
}

void DomReparentCommand::refresh() { SelectOneRefresh(document_, serial_); }

}  // namespace sw
