/*
 * Carries out the resize and property commands on the active icon of the sprite open in the
 * frame's canvas. Both commands read the entry, run a modal dialog, check that nothing moved
 * meanwhile, let the session make the change and hand the before and after states to the undo
 * history. The dialog is the critical point, because other events are handled while it is open.
 * Resize checks itself with the editor's insertion guard, Icon Properties with a snapshot of its
 * own. The session is looked up afresh from the canvas whenever it is needed.
 */
#include "sprites/ui/SpriteIconCommands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <wx/intl.h>
#include <wx/weakref.h>

#include "commands/history/CommandHistory.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/dialogs/SpriteIconPropertiesDialog.h"
#include "editor/dialogs/SpriteResizeDialog.h"
#include "editor/frame/MainFrame.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteEngineText.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogPlacement.h"

namespace sw {

namespace {

// Holds no sprite state of its own, just the frame, so one instance serves whichever document the
// canvas shows.
class ShownSpriteIconCommands : public SpriteIconCommands {
public:
    explicit ShownSpriteIconCommands(MainFrame& frame) : m_frame(frame) {}

    bool CanResize() const override { return Session() && m_frame.Tools().CanInsertIntoEditor(); }

    bool CanEditProperties() const override
    {
        // The local shared pointer keeps the session alive while the rules below read it through a
        // raw pointer.
        const std::shared_ptr<swsprite::Session> session = Session();
        return session && CanManageActiveSpriteEntry(session.get()) && !ExplorerShown() && !Blocked(true) &&
               !m_frame.Tools().History().HasOpenTransaction();
    }

    // With artwork true the drawing is to be resized, otherwise the canvas; the flag also picks
    // the caption and is passed on to both dialog and session. Early returns before the entry is
    // read are silent, while a failed read or change is reported.
    void Resize(bool artwork) override
    {
        const std::shared_ptr<swsprite::Session> session = Session();
        if (!session || !m_frame.Tools().CanInsertIntoEditor() || Blocked(false))
            return;
        const wxString caption = artwork ? _("Resize Icon") : _("Resize Canvas");
        const std::size_t index = session->ActiveEntry();
        // Captured before the dialog opens, so that calling it afterwards can compare with the
        // state at this point. An empty function means there is nothing to guard, and the command
        // ends.
        const std::function<bool()> guard = m_frame.Tools().CaptureEditorInsertionGuard();
        if (!guard)
            return;
        // Becomes null if the frame is destroyed while the dialog is open.
        wxWeakRef<wxWindow> window(&m_frame);
        swsprite::EntryProperties properties;
        wxString error;
        if (!ReadEntry(*session, index, properties, error)) {
            Tell(error, caption);
            return;
        }
        swsprite::ResizeOptions options;
        {
            // Elements 2 and 3 of a viewBox are its width and height; 0 and 1 are the origin.
            SpriteResizeDialog dialog(&m_frame, caption, properties.viewBox[2], properties.viewBox[3], artwork);
            CentreDialogOnParentDisplay(&dialog);
            if (dialog.ShowModal() != wxID_OK)
                return;
            // The values are copied out inside this block, because the dialog is gone before the
            // sprite is changed.
            options.width = dialog.GetStoredWidth();
            options.height = dialog.GetStoredHeight();
            options.preserveAspectRatio = dialog.IsKeepAspectRatio();
        }
        options.resizeArtwork = artwork;
        // The dialog ran the event loop: another icon, another document or a
        // drag under way leaves everything as it is.
        if (!window || !guard() || Blocked(false) || Session() != session || session->ActiveEntry() != index)
            return;
        // Called before the session changes the entry, while the canvas still belongs to the old
        // state.
        m_frame.GetCanvas()->StoreSpriteEntryView();
        std::shared_ptr<swsprite::Session::StructureState> before;
        std::shared_ptr<swsprite::Session::StructureState> after;
        // Record runs only if the resize succeeded. Either step can fail, and both leave their
        // reason in error for the one message below.
        if (!session->ResizeEntries(index, options, before, after, &error) || !Record(session, before, after, error)) {
            Tell(error, caption);
            return;
        }
        FocusCanvas();
    }

    void EditProperties() override
    {
        const std::shared_ptr<swsprite::Session> session = Session();
        // CanEditProperties already implies a session, so the pointer needs no separate null test
        // after this line.
        if (!CanEditProperties() || Blocked(false))
            return;
        const wxString caption = _("Icon Properties");
        // Taken before the entry is read, so a change during the read or the dialog is noticed
        // too.
        const Snapshot snapshot = Take(session);
        swsprite::EntryProperties properties;
        wxString error;
        if (!ReadEntry(*session, snapshot.index, properties, error)) {
            Tell(error, caption);
            return;
        }
        // Origin x and y, then width and height, separated by spaces as in the SVG attribute.
        const std::string viewBox = swsprite::FormatSvgNumber(properties.viewBox[0]) + " " +
                                    swsprite::FormatSvgNumber(properties.viewBox[1]) + " " +
                                    swsprite::FormatSvgNumber(properties.viewBox[2]) + " " +
                                    swsprite::FormatSvgNumber(properties.viewBox[3]);
        swsprite::EntryPropertyChanges changes;
        {
            // The last argument tells the dialog that the entry can't be edited directly; such an
            // entry gets this far when it may at least be renamed.
            SpriteIconPropertiesDialog dialog(&m_frame, properties.id, properties.name, properties.description,
                                              wxString::FromUTF8(viewBox), properties.width, properties.height,
                                              properties.preserveAspectRatio,
                                              !session->IsEntryEditable(snapshot.index));
            CentreDialogOnParentDisplay(&dialog);
            // The order matters: the window is tested before IsCurrent and CanEditProperties,
            // which both reach through m_frame. The enable rule is asked again because a
            // transaction may have been opened meanwhile.
            if (dialog.ShowModal() != wxID_OK || !snapshot.window || !IsCurrent(snapshot) || !CanEditProperties())
                return;
            wxString id = dialog.GetSvgId();
            // Trimmed at both ends before the comparison, so an id with just a space added counts
            // as unchanged. Name and description are compared exactly as typed.
            id.Trim(true).Trim(false);
            if (id != properties.id)
                changes.id = id;
            // A field is set in changes only if it differs from what was read, which keeps
            // untouched properties out of the request.
            if (dialog.GetNameText() != properties.name)
                changes.name = dialog.GetNameText();
            if (dialog.GetDescriptionText() != properties.description)
                changes.description = dialog.GetDescriptionText();
            if (dialog.GetPreserveAspectRatio() != properties.preserveAspectRatio)
                changes.preserveAspectRatio = dialog.GetPreserveAspectRatio();
        }
        m_frame.GetCanvas()->StoreSpriteEntryView();
        std::shared_ptr<swsprite::Session::StructureState> before;
        std::shared_ptr<swsprite::Session::StructureState> after;
        if (!session->SetEntryProperties(snapshot.index, changes, before, after, &error) ||
            !Record(session, before, after, error)) {
            Tell(error, caption);
            return;
        }
        FocusCanvas();
    }

private:
    // What Icon Properties saw before its dialog; any change meanwhile ends
    // the command without a change.
    struct Snapshot {
        wxWeakRef<wxWindow> window;
        // Holding the document itself keeps its address from being reused, so equal pointers in
        // IsCurrent really mean the same document.
        std::shared_ptr<qvSvgDocument> document;
        std::uint64_t generation = 0;
        std::int32_t changeCount = 0;
        // Weak, so the snapshot does not prolong the session's life; a session that has gone fails
        // the comparison.
        std::weak_ptr<swsprite::Session> session;
        std::size_t index = 0;
        std::uint64_t revision = 0;
        std::uint64_t changes = 0;
    };

    // Needs a session that is not null. Without a document both counters are 0, and IsCurrent
    // later rejects such a snapshot anyway.
    Snapshot Take(const std::shared_ptr<swsprite::Session>& session) const
    {
        Snapshot snapshot;
        snapshot.window = &m_frame;
        snapshot.document = m_frame.GetCanvas()->GetDocumentShared();
        snapshot.generation = snapshot.document ? snapshot.document->GetDocumentGeneration() : 0;
        snapshot.changeCount = snapshot.document ? snapshot.document->GetChangeCount() : 0;
        snapshot.session = session;
        snapshot.index = session->ActiveEntry();
        snapshot.revision = session->CurrentRevision();
        snapshot.changes = session->ChangeCount();
        return snapshot;
    }

    // Identity alone is not enough: the same document or session may have been edited in place, so
    // their counters and the active index are compared as well.
    bool IsCurrent(const Snapshot& snapshot) const
    {
        const std::shared_ptr<swsprite::Session> session = snapshot.session.lock();
        const std::shared_ptr<qvSvgDocument> document = m_frame.GetCanvas()->GetDocumentShared();
        // The null tests stand before the member calls they protect, and the whole condition stops
        // at the first mismatch.
        return session && session == Session() && document == snapshot.document && document &&
               document->GetDocumentGeneration() == snapshot.generation &&
               document->GetChangeCount() == snapshot.changeCount && session->ActiveEntry() == snapshot.index &&
               session->CurrentRevision() == snapshot.revision && session->ChangeCount() == snapshot.changes;
    }

    // The icon's properties as the sprite with its pending edits has them.
    static bool ReadEntry(const swsprite::Session& session, std::size_t index, swsprite::EntryProperties& properties,
                          wxString& error)
    {
        // An empty text means failure here; the reason, if there is one, is in error.
        const wxString text = session.EffectiveSource(&error);
        if (text.empty())
            return false;
        // The text is parsed into a source of its own, so reading the properties leaves the
        // session's sources alone.
        swsprite::Source source;
        if (source.Load(text, &error) != swsprite::Source::LoadResult::Loaded)
            return false;
        return source.GetEntryProperties(index, properties, &error);
    }

    // One undo step of the session; nothing is recorded when nothing changed.
    bool Record(const std::shared_ptr<swsprite::Session>& session,
                const std::shared_ptr<swsprite::Session::StructureState>& before,
                const std::shared_ptr<swsprite::Session::StructureState>& after, wxString& error)
    {
        // A missing after state means the session had nothing to change; that counts as success
        // and adds no undo step.
        if (!after)
            return true;
        std::string refusal;
        if (m_frame.Tools().History().SubmitPreparedSpriteTransaction(session, before, after, refusal))
            return true;
        // The history reports in UTF-8, so its refusal is converted before it joins the session's
        // own errors; error is not touched on success.
        error = wxString::FromUTF8(refusal);
        return false;
    }

    // A general sentence stands in when a failed step gave no reason, so the message box is not
    // blank.
    void Tell(const wxString& text, const wxString& caption) const
    {
        swsvg::CurrentDocumentServices().MessageBox(text.empty() ? wxString(_("The sprite icon could not be changed."))
                                                                 : SpriteEngineText(text),
                                                    wxOK | wxICON_ERROR, caption, {});
    }

    void FocusCanvas()
    {
        SvgCanvas* canvas = m_frame.GetCanvas();
        // Focus is given only if the canvas is really visible, which includes its parents being
        // shown.
        if (canvas != nullptr && canvas->IsShownOnScreen())
            canvas->SetFocus();
    }

    bool ExplorerShown() const { return m_frame.Workspaces().IsExplorerShown(); }
    bool Blocked(bool updating) const { return m_frame.Guard().IsBlocked(updating, &m_frame); }

    // Gives null for a missing canvas, a missing document or a document whose sprite session is
    // absent or of another type; the dynamic cast covers the last two.
    std::shared_ptr<swsprite::Session> Session() const
    {
        const SvgCanvas* canvas = m_frame.GetCanvas();
        const qvSvgDocument* document = canvas != nullptr ? canvas->GetDocument() : nullptr;
        return document != nullptr ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession())
                                   : nullptr;
    }

    // A reference, so the frame has to outlive this object's use.
    MainFrame& m_frame;
};

}  // namespace

void InstallSpriteIconCommands(MainFrame& frame)
{
    // The icon menu controller receives shared ownership and sees just the SpriteIconCommands
    // interface.
    frame.IconMenu().SetSpriteIconCommands(std::make_shared<ShownSpriteIconCommands>(frame));
}

}  // namespace sw
