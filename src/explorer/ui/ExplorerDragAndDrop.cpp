#include "explorer/ui/ExplorerDragAndDrop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <memory>
#include <optional>
#include <utility>

#include <wx/brush.h>
#include <wx/dataobj.h>
#include <wx/dnd.h>
#include <wx/graphics.h>
#include <wx/font.h>
#include <wx/icon.h>
#include <wx/image.h>
#include <wx/pen.h>
#include <wx/utils.h>

#include "explorer/model/ExplorerPaths.h"
#include "platform/ui/DragActions.h"
#include "ui/FileUriList.h"

namespace sw {

bool ExplorerDropTargetCanReceive(const IconExplorerDropTarget& target)
{
    return target.kind != 5 && !target.folderPath.empty() && !target.folderKey.empty();
}

bool SameExplorerDropPlace(const IconExplorerDropTarget& a, const IconExplorerDropTarget& b)
{
    if (a.kind != b.kind || a.folderKey != b.folderKey || a.entry.has_value() != b.entry.has_value())
        return false;
    return !a.entry || a.entry->id == b.entry->id;
}

IconExplorerDragModifier ExplorerDragModifierOf(bool control, bool shift)
{
    if (control && shift)
        return IconExplorerDragModifier::CtrlShift;
    if (control)
        return IconExplorerDragModifier::Ctrl;
    if (shift)
        return IconExplorerDragModifier::Shift;
    return IconExplorerDragModifier::None;
}

IconExplorerDragModifier ReadExplorerDragModifier()
{
    // The keyboard now, not the drag source's key flags: the source may be
    // another program that reports none.
    return ExplorerDragModifierOf(wxGetKeyState(WXK_CONTROL), wxGetKeyState(WXK_SHIFT));
}

IconExplorerDropOperation ExplorerEffectWithoutPayload(IconExplorerDragModifier modifier)
{
    switch (modifier) {
    case IconExplorerDragModifier::CtrlShift:
        return IconExplorerDropOperation::None;
    case IconExplorerDragModifier::Shift:
        return IconExplorerDropOperation::Move;
    default:
        return IconExplorerDropOperation::Copy;
    }
}

// ---- the thread's own drag ----

namespace {

std::optional<IconExplorerDragPayload>& ThreadDragSlot()
{
    thread_local std::optional<IconExplorerDragPayload> slot;
    return slot;
}

wxDragResult ExplorerDragResultOf(IconExplorerDropOperation operation)
{
    switch (operation) {
    case IconExplorerDropOperation::Move:
        return wxDragMove;
    case IconExplorerDropOperation::Duplicate:
    case IconExplorerDropOperation::Copy:
        return wxDragCopy;
    default:
        return wxDragNone;
    }
}

// The keys that a source offering only `offered` was holding when it sent
// the hover: Ctrl leaves it copying, Shift moving, both linking.
std::optional<IconExplorerDragModifier> ModifierOfferedAlone(const swplatform::OfferedDragActions& offered)
{
    if (!offered.known || offered.copy + offered.move + offered.link != 1)
        return std::nullopt;
    if (offered.copy)
        return IconExplorerDragModifier::Ctrl;
    if (offered.move)
        return IconExplorerDragModifier::Shift;
    return IconExplorerDragModifier::CtrlShift;
}

bool Offers(const swplatform::OfferedDragActions& offered, wxDragResult result)
{
    if (!offered.known)
        return true;
    return result == wxDragCopy ? offered.copy : result == wxDragMove ? offered.move : offered.link;
}

}  // namespace

const std::optional<IconExplorerDragPayload>& ActiveExplorerDragPayload() { return ThreadDragSlot(); }

RestoreActiveExplorerDrag::RestoreActiveExplorerDrag(const IconExplorerDragPayload& payload)
    : m_previous(std::move(ThreadDragSlot()))
{
    ThreadDragSlot() = payload;
}

RestoreActiveExplorerDrag::~RestoreActiveExplorerDrag() { ThreadDragSlot() = std::move(m_previous); }

bool IsSameExecutableProcess(const IconExplorerDragPayload& payload)
{
    return payload.senderProcessId != 0 && IsTrustedExplorerSender(payload.senderProcessId);
}

// ---- what a drop brings ----

namespace {

// Takes either format a source offers. A drop under XDND delivers one of
// them: the first of the source's list that this object accepts, which for
// this program's own drags is the private payload (it lists it first).
class ExplorerInboundDataObject : public wxDataObject {
public:
    ExplorerInboundDataObject() : m_private(wxDataFormat(wxString::FromUTF8(kExplorerDragFormatName))) {}

    wxDataFormat GetPreferredFormat(Direction) const override { return m_private.GetFormat(); }
    size_t GetFormatCount(Direction) const override { return 2; }
    void GetAllFormats(wxDataFormat* formats, Direction) const override
    {
        formats[0] = m_private.GetFormat();
        formats[1] = m_files.GetFormat();
    }
    size_t GetDataSize(const wxDataFormat& format) const override
    {
        return format == m_private.GetFormat() ? m_private.GetDataSize() : m_files.GetDataSize(format);
    }
    bool GetDataHere(const wxDataFormat& format, void* buffer) const override
    {
        return format == m_private.GetFormat() ? m_private.GetDataHere(buffer) : m_files.GetDataHere(format, buffer);
    }
    bool SetData(const wxDataFormat& format, size_t length, const void* buffer) override
    {
        if (format == m_private.GetFormat()) {
            if (length > kExplorerDragMaxBytes)
                return false;
            m_gotPrivate = m_private.SetData(length, buffer);
            return m_gotPrivate;
        }
        if (format == m_files.GetFormat()) {
            m_gotFiles = m_files.SetData(format, length, buffer);
            return m_gotFiles;
        }
        return false;
    }

    void Reset()
    {
        m_gotPrivate = false;
        m_gotFiles = false;
        m_private.Free();
        m_files.Clear();
    }
    bool GotPrivate() const { return m_gotPrivate; }
    bool GotFiles() const { return m_gotFiles; }
    const wxCustomDataObject& Private() const { return m_private; }
    std::vector<std::string> Files() const
    {
        return m_gotFiles ? m_files.Paths() : std::vector<std::string>{};
    }

private:
    wxCustomDataObject m_private;
    FileUriListDataObject m_files;
    bool m_gotPrivate = false;
    bool m_gotFiles = false;
};

class ExplorerInternalDropTarget : public wxDropTarget {
public:
    explicit ExplorerInternalDropTarget(ExplorerDropActions actions)
        : wxDropTarget(new ExplorerInboundDataObject), m_actions(std::move(actions))
    {
    }

    wxDragResult OnEnter(wxCoord x, wxCoord y, wxDragResult def) override { return OnDragOver(x, y, def); }

    wxDragResult OnDragOver(wxCoord x, wxCoord y, wxDragResult) override
    {
        const IconExplorerDropTarget target = HitTest(x, y);
        const bool changed = m_inside && !SameExplorerDropPlace(target, m_hovered);
        const bool entering = !m_inside;
        m_hovered = target;
        if (m_actions.lifecycle && (entering || changed))
            m_actions.lifecycle(entering ? IconExplorerNativeDropLifecycle::Entered
                                         : IconExplorerNativeDropLifecycle::TargetChanged,
                                &target, false);
        m_inside = true;
        // While hovering, only a drag of this thread shows its payload: the
        // data of another program's drag arrives with the drop.
        const std::optional<IconExplorerDragPayload>& active = ActiveExplorerDragPayload();
        IconExplorerDragModifier modifier = ReadExplorerDragModifier();
        IconExplorerDropOperation effect = IconExplorerDropOperation::None;
        bool accepted = false;
        const auto judge = [&] {
            if (m_actions.feedback) {
                const IconExplorerDropFeedback feedback =
                    m_actions.feedback(target, active ? &*active : nullptr, modifier);
                effect = feedback.operation;
                accepted = feedback.accepted;
            } else if (ExplorerDropTargetCanReceive(target)) {
                effect = ExplorerEffectWithoutPayload(modifier);
                accepted = effect != IconExplorerDropOperation::None;
            }
        };
        judge();
        // Keys let go an instant before the button are up on the keyboard
        // but not yet in the hover the source sent while it still saw them:
        // an answer the source does not offer makes it abandon the drop, so
        // the hover is judged with the keys the source was holding.
        const swplatform::OfferedDragActions offered = swplatform::DragActionsOffered(*this);
        if (accepted && modifier == IconExplorerDragModifier::None && !Offers(offered, ExplorerDragResultOf(effect)))
            if (const std::optional<IconExplorerDragModifier> held = ModifierOfferedAlone(offered)) {
                modifier = *held;
                judge();
            }
        m_shownModifier = modifier;
        if (m_actions.hover)
            m_actions.hover(target, wxPoint(x, y), true, accepted);
        return accepted ? ExplorerDragResultOf(effect) : wxDragNone;
    }

    void OnLeave() override
    {
        if (m_actions.hover)
            m_actions.hover(m_hovered, wxPoint(0, 0), false, false);
        if (m_actions.lifecycle && m_inside)
            m_actions.lifecycle(IconExplorerNativeDropLifecycle::Left, &m_hovered, false);
        ResetHover();
    }

    bool OnDrop(wxCoord x, wxCoord y) override
    {
        m_hovered = HitTest(x, y);
        return ExplorerDropTargetCanReceive(m_hovered);
    }

    wxDragResult OnData(wxCoord x, wxCoord y, wxDragResult def) override
    {
        m_hovered = HitTest(x, y);
        if (m_actions.lifecycle)
            m_actions.lifecycle(IconExplorerNativeDropLifecycle::DropArriving, &m_hovered, false);
        auto* data = static_cast<ExplorerInboundDataObject*>(GetDataObject());
        data->Reset();
        wxDragResult result = wxDragNone;
        bool performed = false;
        if (GetData() && (data->GotPrivate() || data->GotFiles())) {
            const std::optional<IconExplorerDragPayload> payload = ReadDrop(*data);
            // The drop does what the feedback last showed: keys let go just
            // before the button, whose change the hover never showed, do
            // not turn a move into a copy.
            const IconExplorerDragModifier modifier = m_shownModifier.value_or(ReadExplorerDragModifier());
            if (payload && m_actions.feedback && m_actions.perform) {
                const IconExplorerDropFeedback feedback = m_actions.feedback(m_hovered, &*payload, modifier);
                if (feedback.accepted) {
                    performed = m_actions.perform(m_hovered, *payload, modifier);
                    result = performed ? ExplorerDragResultOf(feedback.operation) : wxDragNone;
                    if (performed && result == wxDragNone)
                        result = def;
                }
            }
        }
        data->Reset();
        if (m_actions.hover)
            m_actions.hover(m_hovered, wxPoint(0, 0), false, false);
        if (m_actions.lifecycle)
            m_actions.lifecycle(IconExplorerNativeDropLifecycle::DropFinished, &m_hovered, performed);
        ResetHover();
        m_shownModifier.reset();
        return result;
    }

private:
    IconExplorerDropTarget HitTest(wxCoord x, wxCoord y) const
    {
        return m_actions.hitTest ? m_actions.hitTest(wxPoint(x, y)) : IconExplorerDropTarget{};
    }

    void ResetHover()
    {
        m_inside = false;
        m_hovered = IconExplorerDropTarget{};
    }

    static std::optional<IconExplorerDragPayload> ReadDrop(const ExplorerInboundDataObject& data)
    {
        if (data.GotPrivate())
            return ReadExplorerDropData(static_cast<const std::uint8_t*>(data.Private().GetData()),
                                        data.Private().GetSize(), {});
        return ReadExplorerDropData(nullptr, 0, data.Files());
    }

    ExplorerDropActions m_actions;
    IconExplorerDropTarget m_hovered;
    bool m_inside = false;
    // The keys of the last hover, whose operation the feedback showed; kept
    // past the leave that comes just before a drop.
    std::optional<IconExplorerDragModifier> m_shownModifier;
};

}  // namespace

std::optional<IconExplorerDragPayload> ReadExplorerDropData(const std::uint8_t* privateData, std::size_t privateSize,
                                                            const std::vector<std::string>& files)
{
    if (privateData && privateSize > 0) {
        const std::optional<IconExplorerDragPayload> decoded = DecodeExplorerDragPayload(privateData, privateSize);
        if (!decoded)
            return std::nullopt;
        // The private payload is the file list of its drop: its own paths
        // are what the sender listed. It is believed only from this program
        // of this user and only while every file is unchanged; otherwise
        // its paths are taken as a plain list.
        std::vector<std::string> paths;
        for (const IconExplorerDragItem& item : decoded->items)
            paths.push_back(item.snapshot.path);
        return ReadExplorerInboundPayload(privateData, privateSize, paths, IsSameExecutableProcess(*decoded), {})
            .payload;
    }
    return ReadExplorerInboundPayload(nullptr, 0, files, false, {}).payload;
}

wxDropTarget* CreateExplorerDropTarget(ExplorerDropActions actions)
{
    return new ExplorerInternalDropTarget(std::move(actions));
}

wxDataObject* MakeExplorerDragDataObject(const IconExplorerDragPayload& payload)
{
    if (!payload.IsValid())
        return nullptr;
    const std::vector<std::uint8_t> bytes = EncodeExplorerDragPayload(payload);
    if (bytes.empty())
        return nullptr;
    std::vector<std::string> paths;
    for (const IconExplorerDragItem& item : payload.items) {
        // A missing file or a folder in the list: no drag starts. The test
        // and the list take the path's own bytes, whatever their encoding.
        std::error_code error;
        if (!IsExplorerAbsolutePath(item.snapshot.path) ||
            !std::filesystem::is_regular_file(std::filesystem::path(item.snapshot.path), error))
            return nullptr;
        paths.push_back(item.snapshot.path);
    }
    auto files = std::make_unique<FileUriListDataObject>(std::move(paths));
    auto privateData =
        std::make_unique<wxCustomDataObject>(wxDataFormat(wxString::FromUTF8(kExplorerDragFormatName)));
    privateData->SetData(bytes.size(), bytes.data());
    auto composite = std::make_unique<wxDataObjectComposite>();
    // Listed first, so that a drop on this program takes the private
    // payload; file managers find the file list after it.
    composite->Add(privateData.release(), true);
    composite->Add(files.release());
    return composite.release();
}

// ---- the picture of a drag ----

wxBitmap DrawExplorerDragImage(const IconExplorerDragPayload& payload,
                               const std::function<wxBitmap(const std::string& key)>& thumbnail, double scale)
{
    const auto dip = [scale](int value) { return std::max(1, static_cast<int>(value * scale + 0.5)); };
    const int card = dip(72);
    const int side = card + dip(18);
    wxImage image(side, side);
    image.InitAlpha();
    std::memset(image.GetData(), 0, static_cast<std::size_t>(side) * side * 3);
    std::memset(image.GetAlpha(), 0, static_cast<std::size_t>(side) * side);
    {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (!gc)
            return wxBitmap();
        gc->SetAntialiasMode(wxANTIALIAS_NONE);
        const std::size_t shown = std::min<std::size_t>(payload.items.size(), 3);
        for (std::size_t i = shown; i-- > 0;) {
            const double offset = static_cast<double>(i) * dip(5);
            gc->SetPen(wxPen(wxColour(90, 90, 90), 1));
            gc->SetBrush(wxBrush(wxColour(250, 250, 250)));
            gc->DrawRectangle(offset + 0.5, offset + 0.5, card - 1, card - 1);
            wxBitmap picture = thumbnail ? thumbnail(payload.items[i].snapshot.key) : wxBitmap();
            if (picture.IsOk()) {
                wxImage scaled = picture.ConvertToImage();
                scaled.Rescale(card, card, wxIMAGE_QUALITY_HIGH);
                gc->DrawBitmap(wxBitmap(scaled), offset, offset, card, card);
            } else {
                gc->SetFont(wxFont(wxFontInfo(dip(12)).Bold()), wxColour(70, 70, 70));
                double width = 0;
                double height = 0;
                gc->GetTextExtent(wxS("SVG"), &width, &height);
                gc->DrawText(wxS("SVG"), offset + (card - width) / 2, offset + (card - height) / 2);
            }
        }
        if (payload.items.size() > 1) {
            const wxString count = wxString::Format(wxS("%llu"), static_cast<unsigned long long>(payload.items.size()));
            gc->SetFont(wxFont(wxFontInfo(dip(10)).Bold()), *wxWHITE);
            double width = 0;
            double height = 0;
            gc->GetTextExtent(count, &width, &height);
            const double badge = std::max(width, height) + dip(8);
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->SetPen(*wxTRANSPARENT_PEN);
            gc->SetBrush(wxBrush(wxColour(5, 123, 207)));
            gc->DrawEllipse(side - badge, side - badge, badge, badge);
            gc->DrawText(count, side - badge + (badge - width) / 2, side - badge + (badge - height) / 2);
        }
    }
    return wxBitmap(image);
}

}  // namespace sw
