// One editor at most edits an inline session, and the IDE learns whether that
// editor's window still shows it, both through files in the session folder:
//
//   shapewright-inline-owner.json  written once, create-new, by the editor
//       that claims the session; never removed, so a session once claimed
//       cannot be claimed again.
//   shapewright-inline-state.json  the IDE creates it empty; the owner
//       replaces it (a private temporary "t-<26 base32hex>" renamed over it
//       inside the held folder, which is then flushed) with "open"/"attached"
//       and finally "closed" with a reason. "closed" is final.
//
// Records are compact JSON, members in byte order, one line feed. Every
// write is bracketed by a snapshot of the session taken before it and
// compared after it; a difference gives up instead of overwriting. The public
// operations never throw.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <wx/string.h>

#include "common/files/SourceFile.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "ide/IdeDiagnostic.h"
#include "ide/InlineSessionFiles.h"

namespace swide {

enum class InlineClaimResult { NoSession = 0, Claimed = 1, Refused = 2, Unavailable = 3, Changed = 4 };

inline constexpr const char* kOwnerBusyCode = "inline.owner.busy";
inline constexpr const char* kOwnerUnavailableCode = "inline.owner.unavailable";
inline constexpr const char* kOwnerChangedCode = "inline.owner.changed";
inline constexpr const char* kOwnerPublishCode = "inline.owner.publish";

// This process's claim on one session.
class InlineSessionClaim : public sw::InlineSessionClaim {
public:
    InlineSessionClaim(InlineSvgContext context, nlohmann::json ownerRecord);

    const InlineSvgContext& Context() const { return m_context; }
    const nlohmann::json& OwnerRecord() const { return m_ownerRecord; }

    // The binding is present, the claim not closed, the session ids equal
    // byte for byte and the exchange files the same.
    bool Matches(const std::optional<InlineSvgContext>& binding) const override;
    // "open" (closed false) or "closed" with the reason; false with
    // inline.owner.publish when the record cannot be put in place, the
    // lifecycle file then as it was.
    bool PublishLifecycle(bool closed, const std::string& reason, Diagnostic& diagnostic);
    bool PublishLifecycle(bool closed, const std::string& reason, wxString& error) override;

private:
    InlineSvgContext m_context;
    nlohmann::json m_ownerRecord;
};

// Claims the session of the document at `path` bound by `binding`. With a
// trusted `baseline` (the bytes the open just read), an exchange file that
// differs from it gives Changed before anything is written. `afterWrite`
// runs right after the owner record was written, `beforeClaim` right before
// the claim proper begins (both for tests; the editor passes none).
InlineClaimResult ClaimInlineSession(const wxString& path, const std::optional<InlineSvgContext>& binding,
                                     std::unique_ptr<InlineSessionClaim>& holder, Diagnostic& diagnostic,
                                     const sw::DiskBaseline* baseline = nullptr,
                                     const std::function<void()>& afterWrite = {},
                                     const std::function<void()>& beforeClaim = {});

// True when nothing stands in the way of editing the file: not laid out as
// an exchange file, or its session has no owner record. False with
// inline.owner.busy when one exists, inline.owner.changed when the test
// failed; true leaves the diagnostic as it was.
bool RejectOwnedInlineSession(const wxString& path, Diagnostic& diagnostic);

// "t-" and 26 lower-case base32hex characters of 128 random bits.
std::string MakeInlineStateTempName();
// A random UUID version 4 text in lower case.
std::string NewUuidV4Text();

// The document road's inline questions answered by the claim above.
class InlineSessionRoad : public sw::InlineSessionRoadService {
public:
    sw::InlineClaimResult ClaimInlineSession(const qvSvgDocument& document) const override;
    bool RejectOwnedInlineSession(const wxString& path, wxString& message) const override;

    // Runs right before each later claim proper begins, so that a test can
    // change the session between the open's read and the claim. For tests
    // only; an empty function removes it.
    static void SetBeforeClaimHookForTesting(std::function<void()> hook);
};

}  // namespace swide
