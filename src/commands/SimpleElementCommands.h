// Commands that each change one simple thing about elements: visibility,
// id, a set of attributes, existence (duplicate, delete, create) or place in
// the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/ElementHelpers.h"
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
    wxlunasvg::Document* document_;
    wxlunasvg::SVGElement* element_;
    bool visible_;
    bool captured_ = false;
    std::vector<std::pair<wxlunasvg::SVGElement*, SavedAttribute>> before_;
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

    wxlunasvg::Document* document_;
    std::uint32_t serial_;
    wxString newId_;
    wxString oldId_;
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

    const ElementSerials& ResultSerials() const { return resultSerials_; }

private:
    bool TargetsLive() const;

    std::vector<wxlunasvg::SVGElement*> targets_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> heldCopies_;
    std::vector<wxlunasvg::SVGElement*> placedCopies_;
    ElementSerials resultSerials_;
    float offsetX_;
    float offsetY_;
    bool spriteCopies_ = false;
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

    const ElementSerials& SelectionSerials() const { return selectionSerials_; }

private:
    std::vector<wxlunasvg::SVGElement*> targets_;
    wxlunasvg::Document* document_ = nullptr;
    bool gradientsSaved_ = false;
    std::vector<wxString> savedGradients_;
    std::vector<std::unique_ptr<wxlunasvg::SVGNode>> removed_;
    std::vector<wxlunasvg::SVGElement*> removedTargets_;
    std::vector<wxlunasvg::SVGElement*> parents_;
    std::vector<wxlunasvg::SVGElement*> anchors_;
    ElementSerials selectionSerials_;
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
    void execute() override;
    void undo() override;
    void refresh() override;

private:
    struct Entry {
        std::string name;
        std::string oldValue;
        bool hadOldValue = false;
        std::string newValue;
        bool remove = false;
    };
    wxlunasvg::Document* document_;
    wxlunasvg::SVGElement* element_;
    std::vector<Entry> entries_;
    bool captured_ = false;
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

    std::uint32_t CreatedSerial() const { return createdSerial_; }

private:
    wxlunasvg::Document* document_;
    std::uint8_t kind_;
    std::int64_t parentSerial_;
    int index_;
    std::vector<NewElementAttribute> attributes_;
    std::unique_ptr<wxlunasvg::SVGNode> held_;
    wxlunasvg::SVGElement* created_ = nullptr;
    std::uint32_t createdSerial_ = 0;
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
    wxlunasvg::Document* document_;
    std::uint32_t serial_;
    std::int64_t newParentSerial_;
    int newIndex_;
    std::int64_t oldParentSerial_ = -1;
    int oldIndex_ = -1;
    bool captured_ = false;
};

}  // namespace sw
