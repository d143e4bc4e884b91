// What the main window's document road needs of subsystems built after it:
// sprite sessions and legacy sprite sheets, inline IDE session claims, the
// embedded-style engine, the Icon Explorer's marker, the styles panel's This
// Icon scope and the New Icon dialog. The window owns this interface; its
// own answers (the New Icon dialog, the styles pane) come from
// WindowRoadSeams, the rest start plain (no sprite, no inline document, no
// kept styles); each later subsystem fills in its part by deriving, and
// tests install fakes, which take the New Icon proposal as it is.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

class qvSvgDocument;

namespace swsvg {
struct EmbeddedStyleRecord;
}

namespace sw {

// A claim on an inline IDE session for this process. Its destructor frees
// memory only; closing is published through PublishLifecycle.
class InlineSessionClaim {
public:
    virtual ~InlineSessionClaim() = default;
    // The binding names this claim's session and exchange file.
    virtual bool Matches(const std::optional<swsvg::InlineSvgContext>& binding) const = 0;
    // Publishes "open" or "closed" with the reason; false with a message
    // when the record cannot be written.
    virtual bool PublishLifecycle(bool closed, const std::string& reason, wxString& error) = 0;
    bool attached = false;
    bool closed = false;
};

enum class InlineClaimOutcome { NotInline, Claimed, Busy, Unavailable, Stale };

struct InlineClaimResult {
    InlineClaimOutcome outcome = InlineClaimOutcome::NotInline;
    std::unique_ptr<InlineSessionClaim> claim;
    wxString message;
};

// What the sprite workspace made of a legacy grid sprite sheet.
struct LegacySheetImport {
    // The text reads as a legacy grid sheet (and is no symbol sprite).
    bool isSheet = false;
    // The new symbol sprite the sheet was converted into; none when the
    // tile-size question was cancelled or answered "open as plain SVG".
    std::unique_ptr<qvSvgDocument> sprite;
    bool openAsPlain = false;
};

// The New Icon dialog's values.
struct NewIconChoice {
    wxString name;
    int width = 32;
    int height = 32;
    bool responsive = true;
    bool embedStyles = false;
    bool setAsDefault = false;
};

// The sprite workspace as the document road asks it. app/ installs the
// sprite session's at start-up, so every road's seams (the window's among
// them) answer sprites the same way; by default no text is a sprite.
class SpriteRoadService {
public:
    virtual ~SpriteRoadService() = default;
    virtual bool IsSymbolSprite(const std::string& /*text*/) const { return false; }
    virtual bool CreateSpriteSession(const std::string& /*text*/, const wxString& /*path*/,
                                     std::optional<int> /*precision*/, std::unique_ptr<qvSvgDocument>& /*document*/,
                                     wxString& /*message*/) const
    {
        return false;
    }
    virtual std::optional<std::vector<wxString>> SpriteEntryIds(const qvSvgDocument& /*document*/) const
    {
        return std::nullopt;
    }
};
const SpriteRoadService& CurrentSpriteRoadService();
// Null restores the default; the previous service goes back to the caller.
std::unique_ptr<SpriteRoadService> InstallSpriteRoadService(std::unique_ptr<SpriteRoadService> service);

// Inline IDE sessions as the document road asks them. app/ installs the IDE
// integration's at start-up; by default no document is an inline one and
// nothing stands in the way of editing a file.
class InlineSessionRoadService {
public:
    virtual ~InlineSessionRoadService() = default;
    // Claims the session the document is bound to (its path, its binding
    // and its disk baseline as the open read it).
    virtual InlineClaimResult ClaimInlineSession(const qvSvgDocument& /*document*/) const { return {}; }
    // False with the message when another editor owns the file's session;
    // true leaves the message as it was.
    virtual bool RejectOwnedInlineSession(const wxString& /*path*/, wxString& /*message*/) const { return true; }
};
const InlineSessionRoadService& CurrentInlineSessionRoadService();
// Null restores the default; the previous service goes back to the caller.
std::unique_ptr<InlineSessionRoadService>
InstallInlineSessionRoadService(std::unique_ptr<InlineSessionRoadService> service);

class DocumentRoadSeams {
public:
    virtual ~DocumentRoadSeams() = default;

    // Sprites; each text is the decoded file as UTF-8 (a large icon is not
    // widened into the toolkit's text for a question most opens answer No).
    // A text the sprite engine recognises as a symbol sprite.
    virtual bool IsSymbolSprite(const std::string& text) const { return CurrentSpriteRoadService().IsSymbolSprite(text); }
    // The sprite session's workspace document of a sprite text; false when
    // the text is no sprite ("not a sprite"), true with no document and a
    // message when the sprite workspace refuses it.
    virtual bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                                     std::unique_ptr<qvSvgDocument>& document, wxString& message) const
    {
        return CurrentSpriteRoadService().CreateSpriteSession(text, path, precision, document, message);
    }
    // The icon ids of a sprite document's entries in their order; none for
    // a plain icon.
    virtual std::optional<std::vector<wxString>> SpriteEntryIds(const qvSvgDocument& document) const
    {
        return CurrentSpriteRoadService().SpriteEntryIds(document);
    }
    virtual void ActivateSpriteEntry(std::size_t /*index*/) {}
    // A legacy grid sprite sheet: recognised, its tile size asked for and
    // converted into a symbol sprite. By default no text is a sheet.
    virtual LegacySheetImport ImportLegacySpriteSheet(const std::string& /*text*/) { return {}; }
    // The same with the sheet's path, which names the new sprite; by default
    // the question above.
    virtual LegacySheetImport ImportLegacySpriteSheet(const std::string& text, const wxString& /*path*/)
    {
        return ImportLegacySpriteSheet(text);
    }

    // Inline IDE sessions, as the installed service answers them ("not an
    // inline document" by default).
    virtual InlineClaimResult ClaimInlineSession(const qvSvgDocument& document)
    {
        return CurrentInlineSessionRoadService().ClaimInlineSession(document);
    }
    // Another process owns the session of this file: false with its message.
    virtual bool RejectOwnedInlineSession(const wxString& path, wxString& message)
    {
        return CurrentInlineSessionRoadService().RejectOwnedInlineSession(path, message);
    }

    // The embedded-style engine keeps the styles the sanitiser read (then a
    // canvas that must be resized cannot be opened without flattening).
    virtual bool KeepsEmbeddedStyles(const swsvg::EmbeddedStyleRecord& record) const;

    // The Icon Explorer marks the item of the open file (none: no saved
    // document, or not listed) and shows the previous/next icon buttons
    // while `navigation` is set. Without an Explorer there is nothing to mark.
    virtual void MarkExplorerDocument(const wxString& /*path*/, bool /*modified*/, bool /*navigation*/) {}

    // The styles panel switches to its This Icon scope.
    virtual void ShowIconScope() {}

    // The New Icon dialog: the values chosen, or none when cancelled. The
    // plain answer, for tests, takes the proposal as it stands.
    virtual std::optional<NewIconChoice> ShowNewIconDialog(const NewIconChoice& proposal) { return proposal; }
};

}  // namespace sw
