// Add All Styles to Library: every distinct appearance captured from the open
// icon as one checkable row with a swatch, its uses and its status against
// the chosen destination (an existing library or a new one). Add Selected
// computes the addition and ends with wxID_OK; writing the library is the
// caller's. The dialog changes no icon and writes no file.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/dialog.h>

#include "common/files/SourceFile.h"
#include "styles/library/AppearanceKey.h"
#include "styles/library/LibraryStore.h"
#include "styles/library/StyleCapture.h"

class wxListCtrl;

namespace swstylesui {

class StyleCaptureDialog : public wxDialog {
public:
    struct Result {
        swstyles::StyleLibrary destination;
        // The destination's file as loaded; absent for a new library.
        std::optional<sw::DiskBaseline> destinationRevision;
        swstyles::AddCapturedStylesResult addition;
        std::uint64_t presentRowCount = 0;
    };

    StyleCaptureDialog(wxWindow* parent, const swstyles::IconStyleCaptureResult& capture,
                       const swstyles::StyleLibraryStore& store, const std::vector<swstyles::LibrarySummary>& libraries,
                       const std::string& activeLibraryId);
    ~StyleCaptureDialog() override;

    const Result& GetResult() const { return m_result; }

    // For tests and automation.
    wxListCtrl* StyleList() const;
    wxString ValidationText() const;
    wxString SummaryText() const;
    std::vector<std::string> RowNames() const;
    void SelectDestination(int index);
    void SetAllChecked(bool checked);
    void AddSelected();

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
    Result m_result;
};

}  // namespace swstylesui
