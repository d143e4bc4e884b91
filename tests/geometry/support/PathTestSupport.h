// Helpers shared by the path tests: reading path data into an editable path,
// comparing its points with a table, and catching the warnings the readers
// send through the toolkit's log.
#pragma once

#include <vector>

#include <wx/log.h>

#include "geometry/PathEditor.h"

namespace pathtest {

// Collects the messages sent through the toolkit's log while it lives, and
// gives the previous target back afterwards.
class CapturingLog : public wxLog {
public:
    CapturingLog() { m_previous = wxLog::SetActiveTarget(this); }
    ~CapturingLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> messages;

protected:
    void DoLogRecord(wxLogLevel, const wxString& msg, const wxLogRecordInfo&) override { messages.push_back(msg); }

private:
    wxLog* m_previous = nullptr;
};

// The path data read from the origin into a new path.
sw::EditablePath Parse(const char* text);

struct Expected {
    float x, y;
    int kind;
};

// The path's points, in order, against the table; `what` names the case in
// the failure messages.
void ExpectPoints(const sw::EditablePath& path, const std::vector<Expected>& expected, const char* what);

inline constexpr int A = sw::PathPoint::kAnchor;
inline constexpr int H = sw::PathPoint::kControl;

}  // namespace pathtest
