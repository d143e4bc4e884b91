// The review of Embed Styles in Icon: the proposed shared styles with their
// previews and element counts, each name editable in the list or in the
// Style name field, checked on every change. Accepting gives one name per
// proposed style, in order.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "styles/embedded/GenerateStyles.h"

class wxListCtrl;
class wxTextCtrl;
class wxStaticText;

namespace swstylesui {

// Accepts the names (one per entry, in order), or fills the diagnostic and,
// when one name is at fault, its index (else the largest size_t).
using GeneratedNameCheck = std::function<bool(const std::vector<std::string>& names,
                                              swsvgstyles::Diagnostic& diagnostic, std::size_t* failingIndex)>;

class CreateIconStylesDialog : public wxDialog {
public:
    // The plan must outlive the dialog.
    CreateIconStylesDialog(wxWindow* parent, const swsvgstyles::GenerateStylesPlan& plan, GeneratedNameCheck check);
    ~CreateIconStylesDialog() override;

    // The accepted names; empty until the user accepts.
    const std::vector<std::string>& GetNames() const { return m_names; }

    wxListCtrl* List() const;
    wxTextCtrl* NameField() const;
    wxStaticText* ValidationLine() const;
    wxStaticText* Summary() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
    std::vector<std::string> m_names;
};

}  // namespace swstylesui
