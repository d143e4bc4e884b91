// New Icon Style / Edit Icon Style: one class rule of the open icon's
// embedded style sheet, its class name (only when creating) and the 13
// properties a class rule may declare, each "Not declared" or "Defined"
// with a CSS value text. The dialog never touches the document: it hands
// each candidate to the caller's check, which may give the icon's text as
// the candidate would leave it for the preview. Only rows the user changed
// are written into the rule; everything else passes through byte for byte.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <wx/dialog.h>

#include "styles/embedded/EmbeddedCss.h"
#include "styles/ui/CssPropertyFields.h"

namespace swstylesui {

// True accepts the candidate (with a complete SVG of the icon for the
// preview, or empty for none); false refuses it with the diagnostic. Called
// for every preview and once more by Save.
using EmbeddedStyleCheck =
    std::function<bool(const swsvgstyles::Rule& candidate, std::string& preview, swsvgstyles::Diagnostic&)>;

class SvgEmbeddedStyleEditorDialog : public wxDialog {
public:
    SvgEmbeddedStyleEditorDialog(wxWindow* parent, const swsvgstyles::Rule& rule, bool creating,
                                 const wxString& contextLine, EmbeddedStyleCheck check);
    ~SvgEmbeddedStyleEditorDialog() override;

    // The given rule until Save succeeds, then the accepted one.
    const swsvgstyles::Rule& GetRule() const { return m_result; }

    // The colour dialog of the pick buttons; tests put their own answer.
    void SetColourChooser(ColourChooser chooser);
    // The rows in creation order.
    const std::vector<CssField>& Fields() const;
    // Runs the pending preview now (what the timer does 150 ms after the
    // last edit).
    void FlushPreview();
    bool IsPreviewPending() const;
    const wxBitmap& PreviewBitmap() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    swsvgstyles::Rule m_result;
};

}  // namespace swstylesui
