// Commands that each change one simple thing about elements: visibility,
// id, a set of attributes, existence (duplicate, delete, create) or place in
// the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/AttributeWrites.h"
#include "commands/ElementTree.h"
#include "commands/core/Command.h"

namespace wxlunasvg {
class Document;
class SVGElement;
class SVGNode;
}  // namespace wxlunasvg

namespace sw {

// Shows or hides the element and the drawable elements below it. Undo puts
// back the visibility texts found before the first run (absent stays
// absent), so an inherited visibility is inherited again.
class ChangeVisibilityCommand : public sw::Command {
public:
    ChangeVisibilityCommand(wxlunasvg::Document* document, wxlunasvg::SVGElement* element, bool visible);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    wxlunasvg::SVGElement* m_element;
    bool m_visible;
    bool m_captured = false;
    std::vector<std::pair<wxlunasvg::SVGElement*, SavedAttribute>> m_before;
};

// Changes an element's id. The element is found by its serial when the
// command runs, so a changed layers list cannot point it at another row.
class RenameCommand : public sw::Command {
public:
    RenameCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element, wxString newId, wxString oldId);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    void Apply(const wxString& from, const wxString& to);

    wxlunasvg::Document* m_document;
    std::uint32_t m_serial;
    wxString m_newId;
    wxString m_oldId;
};

// Copies elements. In a plain icon all copies follow the first target (the
// copy of the last target nearest to it); in a sprite entry each copy
// follows its own element and gets ids free in the whole sprite. Redo puts
// the same copies back.
class DuplicateCommand : public sw::Command {
public:
    DuplicateCommand(std::vector<wxlunasvg::SVGElement*> targets, float offsetX = 0.f, float offsetY = 0.f);
    ~DuplicateCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& ResultSerials() const { return m_resultSerials; }

private:
    bool TargetsLive() const;

    std::vector<wxlunasvg::SVGElement*> m_targets;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_heldCopies;
    std::vector<wxlunasvg::SVGElement*> m_placedCopies;
    ElementSerials m_resultSerials;
    float m_offsetX;
    float m_offsetY;
    bool m_spriteCopies = false;
};

// Removes elements; gradients no remaining element refers to go with them,
// and undo brings both back at their places.
class DeleteCommand : public sw::Command {
public:
    explicit DeleteCommand(std::vector<wxlunasvg::SVGElement*> targets);
    ~DeleteCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    const ElementSerials& SelectionSerials() const { return m_selectionSerials; }

private:
    std::vector<wxlunasvg::SVGElement*> m_targets;
    wxlunasvg::Document* m_document = nullptr;
    bool m_gradientsSaved = false;
    std::vector<wxString> m_savedGradients;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> m_removed;
    std::vector<wxlunasvg::SVGElement*> m_removedTargets;
    std::vector<wxlunasvg::SVGElement*> m_parents;
    std::vector<wxlunasvg::SVGElement*> m_anchors;
    ElementSerials m_selectionSerials;
};

struct AttributePatch {
    std::string name;
    std::string value;
    bool remove = false;
};

class PatchAttributesCommand : public sw::Command {
public:
    PatchAttributesCommand(wxlunasvg::Document* document, wxlunasvg::SVGElement* element,
                           std::vector<AttributePatch> patch);
    // The same patch on every element, as one step laid out once: many
    // elements patched one command each would lay the document out once
    // per element.
    PatchAttributesCommand(wxlunasvg::Document* document, std::vector<wxlunasvg::SVGElement*> elements,
                           std::vector<AttributePatch> patch);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    struct Entry {
        std::string name;
        std::string newValue;
        bool remove = false;
    };
    // What an element held before, per entry.
    struct OldValue {
        std::string value;
        bool had = false;
    };
    wxlunasvg::Document* m_document;
    std::vector<wxlunasvg::SVGElement*> m_elements;
    std::vector<Entry> m_entries;
    // Element by element, entry by entry.
    std::vector<OldValue> m_old;
    bool m_captured = false;
};

struct NewElementAttribute {
    std::string name;
    std::string value;
    bool skip = false;
};

// Creates one element (a circle is made as an ellipse) under the parent
// with that serial (negative: the root) at an element position.
class DomCreateElementCommand : public sw::Command {
public:
    DomCreateElementCommand(wxlunasvg::Document* document, std::uint8_t kind, std::int64_t parentSerial, int index,
                            std::vector<NewElementAttribute> attributes);
    ~DomCreateElementCommand() override;
    void execute() override;
    void undo() override;
    void refresh() override;

    std::uint32_t CreatedSerial() const { return m_createdSerial; }

private:
    wxlunasvg::Document* m_document;
    std::uint8_t m_kind;
    std::int64_t m_parentSerial;
    int m_index;
    std::vector<NewElementAttribute> m_attributes;
    std::unique_ptr<wxlunasvg::SVGNode> m_held;
    wxlunasvg::SVGElement* m_created = nullptr;
    std::uint32_t m_createdSerial = 0;
};

// Moves an element, named by its serial, to an element position of another
// parent (negative parent serial: the root; negative index: last). A
// destination inside the moved element itself is refused.
class DomReparentCommand : public sw::Command {
public:
    DomReparentCommand(wxlunasvg::Document* document, const wxlunasvg::SVGElement* element,
                       std::int64_t newParentSerial, int newIndex);
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    wxlunasvg::Document* m_document;
    std::uint32_t m_serial;
    std::int64_t m_newParentSerial;
    int m_newIndex;
    std::int64_t m_oldParentSerial = -1;
    int m_oldIndex = -1;
    bool m_captured = false;
};

}  // namespace sw
