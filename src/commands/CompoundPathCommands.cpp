#include "commands/CompoundPathCommands.h"

#include <cctype>
#include <cmath>
#include <unordered_set>

#include "commands/EditorHost.h"
#include "commands/PaintCommands.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"
#include "graphics/Path.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::PropertyID;
using wxlunasvg::SVGElement;

swgfx::Matrix CompoundOwnTransform(const SVGElement* element)
{
    swgfx::Matrix m;
    if (element)
        swgfx::parseTransform(m, element->getAttribute(PropertyID::Transform));
    return m;
}

std::string CompoundLowerTrim(const std::string& text)
{
    std::size_t begin = 0, end = text.size();
    while (begin < end && std::isspace(static_cast<unsigned char>(text[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::string out = text.substr(begin, end - begin);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

void WriteCompoundAttribute(SVGElement* element, PropertyID id, const std::string& text)
{
    element->setAttribute(wxlunasvg::kSpecificityProgram, id, text);
}

}  // namespace

bool MapPathDataToElementSpace(const SVGElement* source, const SVGElement* target, std::string& out)
{
    out = source ? source->getAttribute(PropertyID::D) : std::string();
    if (out.empty())
        return true;
    const swgfx::Matrix s = CompoundOwnTransform(source), t = CompoundOwnTransform(target);
    const double sv[6] = {s.a, s.b, s.c, s.d, s.e, s.f}, tv[6] = {t.a, t.b, t.c, t.d, t.e, t.f};
    bool same = true;
    for (int i = 0; i < 6; ++i)
        same = same && std::fabs(sv[i] - tv[i]) <= 0.000001;
    if (same)
        return true;
    const double det = static_cast<double>(t.a) * t.d - static_cast<double>(t.b) * t.c;
    if (!std::isfinite(det) || std::fabs(det) <= 1e-12)
        return false;
    swgfx::Path path;
    if (!swgfx::parsePathData(path, out, swgfx::PathParseFailure::AddNothing))
        return false;
    const double A = t.d / det, B = -t.b / det, C = -t.c / det, D = t.a / det, E = (t.c * t.f - t.d * t.e) / det,
                 F = (t.b * t.e - t.a * t.f) / det;
    const double m[6] = {A * s.a + C * s.b, B * s.a + D * s.b,     A * s.c + C * s.d,
                         B * s.c + D * s.d, A * s.e + C * s.f + E, B * s.e + D * s.f + F};
    for (double v : m)
        if (!std::isfinite(v))
            return false;
    path.transform(swgfx::Matrix(static_cast<float>(m[0]), static_cast<float>(m[1]), static_cast<float>(m[2]),
                                 static_cast<float>(m[3]), static_cast<float>(m[4]), static_cast<float>(m[5])));
    out = PathToSvgData(&path);
    return true;
}

void SetFillRuleAttribute(SVGElement* element, const std::string& fillRule)
{
    const std::string style = element->getAttribute(PropertyID::Style);
    WriteCompoundAttribute(element, PropertyID::Style,
                           style.empty() ? std::string() : RemoveStyleProperties(style, {"fill-rule"}));
    WriteCompoundAttribute(element, PropertyID::Fill_Rule,
                           CompoundLowerTrim(fillRule) == "evenodd" ? "evenodd" : "nonzero");
}

MakeCompoundPathCommand::MakeCompoundPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets,
                                                 const std::string& fillRule)
    : document_(document), targets_(std::move(targets)),
      fillRule_(CompoundLowerTrim(fillRule) == "evenodd" ? "evenodd" : "nonzero")
{
    if (targets_.size() < 2)
        return;
    const SVGElement* receiver = targets_.back();
    mapped_.resize(targets_.size() - 1);
    for (std::size_t i = 0; i + 1 < targets_.size(); ++i) {
        if (!targets_[i] || targets_[i]->id() != ElementID::Path)
            continue;
        if (!MapPathDataToElementSpace(targets_[i], receiver, mapped_[i]))
            return;
    }
    prepared_ = true;
}

MakeCompoundPathCommand::~MakeCompoundPathCommand() = default;

void MakeCompoundPathCommand::execute()
{
    if (!prepared_ || targets_.size() < 2)
        return;
    held_.clear();
    selection_.clear();
    SVGElement* receiver = targets_.back();
    receiverData_ = receiver->getAttribute(PropertyID::D);
    receiverHadFillRule_ = receiver->hasAttribute(PropertyID::Fill_Rule);
    receiverFillRule_ = receiver->getAttribute(PropertyID::Fill_Rule);
    receiverStyle_ = receiver->getAttribute(PropertyID::Style);
    selection_.push_back(static_cast<std::uint32_t>(receiver->serial()));
    std::string combined = receiverData_;
    for (std::size_t i = 0; i + 1 < targets_.size(); ++i) {
        SVGElement* target = targets_[i];
        if (!target || target->id() != ElementID::Path)
            continue;
        if (!combined.empty() && !mapped_[i].empty())
            combined += " ";
        combined += mapped_[i];
        held_.Detach(target);
    }
    WriteCompoundAttribute(receiver, PropertyID::D, combined);
    SetFillRuleAttribute(receiver, fillRule_);
    if (document_)
        document_->updateLayout();
}

void MakeCompoundPathCommand::undo()
{
    if (targets_.empty() || held_.empty())
        return;
    selection_.clear();
    SVGElement* receiver = targets_.back();
    SVGElement* parent = receiver->parentElement();
    WriteCompoundAttribute(receiver, PropertyID::D, receiverData_);
    WriteCompoundAttribute(receiver, PropertyID::Style, receiverStyle_);
    WriteCompoundAttribute(receiver, PropertyID::Fill_Rule, receiverHadFillRule_ ? receiverFillRule_ : std::string());
    selection_.push_back(static_cast<std::uint32_t>(receiver->serial()));
    held_.Restore(parent, selection_);
    CurrentEditorHost().ClearSelection();
    if (document_)
        document_->updateLayout();
}

void MakeCompoundPathCommand::refresh() { RefreshAndSelect(selection_); }

ReleaseCompoundPathCommand::ReleaseCompoundPathCommand(wxlunasvg::Document* document, std::vector<SVGElement*> targets)
    : document_(document), targets_(std::move(targets))
{
}

ReleaseCompoundPathCommand::~ReleaseCompoundPathCommand() = default;

void ReleaseCompoundPathCommand::execute()
{
    if (targets_.empty())
        return;
    selection_.clear();
    pieces_.clear();
    for (SVGElement* target : targets_)
        if (target)
            selection_.push_back(static_cast<std::uint32_t>(target->serial()));
    before_.clear();
    for (SVGElement* target : targets_)
        before_.push_back(target && target->id() == ElementID::Path ? target->getAttribute(PropertyID::D)
                                                                    : std::string());

    if (!built_) {
        built_ = true;
        std::unordered_set<std::string> usedIds = CollectDocumentIds(document_);
        for (SVGElement* target : targets_) {
            if (!target || !target->parentElement())
                continue;
            split_ = true;
            if (target->id() != ElementID::Path)
                continue;
            EditablePath loaded;
            if (!loaded.LoadFromElement(wxlunasvg::Element(target)) || loaded.subpaths.size() < 2)
                continue;
            const std::string id = target->getAttribute(PropertyID::Id);
            int counter = 2;
            for (std::size_t k = 1; k < loaded.subpaths.size(); ++k) {
                std::unique_ptr<SVGElement> piece = SVGElement::create(target->document(), target->id());
                if (!piece)
                    continue;
                piece->setAttributes(target->attributes());
                target->cloneChildren(piece.get());
                WriteCompoundAttribute(piece.get(), PropertyID::D, loaded.subpaths[k].ToPathDataUtf8());
                if (!id.empty()) {
                    std::string fresh;
                    do
                        fresh = id + "-" + std::to_string(counter++);
                    while (usedIds.count(fresh));
                    usedIds.insert(fresh);
                    WriteCompoundAttribute(piece.get(), PropertyID::Id, fresh);
                }
                SVGElement* placed = piece.get();
                target->parentElement()->insertChildAfter(target, std::move(piece));
                RegisterSubtreeIds(placed);
                pieces_.push_back(placed);
                anchors_.push_back(target);
                selection_.push_back(static_cast<std::uint32_t>(placed->serial()));
            }
            WriteCompoundAttribute(target, PropertyID::D, loaded.subpaths[0].ToPathDataUtf8());
        }
    } else {
        for (std::size_t i = 0; i < held_.size(); ++i) {
            SVGElement* anchor = anchors_[i];
            if (!held_[i] || !anchor->parentElement())
                continue;
            SVGElement* piece = static_cast<SVGElement*>(held_[i].get());
            anchor->parentElement()->insertChildAfter(anchor, std::move(held_[i]));
            RegisterSubtreeIds(piece);
            pieces_.push_back(piece);
            selection_.push_back(static_cast<std::uint32_t>(piece->serial()));
        }
        held_.clear();
        for (std::size_t i = 0; i < targets_.size() && i < after_.size(); ++i)
            if (targets_[i] && targets_[i]->id() == ElementID::Path)
                WriteCompoundAttribute(targets_[i], PropertyID::D, after_[i]);
    }
    if (document_)
        document_->updateLayout();
}

void ReleaseCompoundPathCommand::undo()
{
    // Pieces already held means this step is undone already.
    if (targets_.empty() || !split_ || (pieces_.empty() && !held_.empty()))
        return;
    selection_.clear();
    after_.clear();
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        SVGElement* target = targets_[i];
        if (!target || !target->parentElement())
            break;
        selection_.push_back(static_cast<std::uint32_t>(target->serial()));
        after_.push_back(target->getAttribute(PropertyID::D));
        if (target->id() == ElementID::Path && i < before_.size())
            WriteCompoundAttribute(target, PropertyID::D, before_[i]);
    }
    held_.clear();
    for (SVGElement* piece : pieces_)
        held_.push_back(DetachFromParent(piece));
    pieces_.clear();
    CurrentEditorHost().ClearSelection();
    if (document_)
        document_->updateLayout();
}

void ReleaseCompoundPathCommand::refresh() { RefreshAndSelect(selection_); }

}  // namespace sw
