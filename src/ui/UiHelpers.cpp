/*
 * Gathers independent helpers for fonts, paths, clipboard text, point mapping and label widths.
 * The one value kept between calls is the program's folder: SplitProgramPath writes it and
 * ProgramFolder reads it, so it stays empty until a path with a slash has been split.
 */
#include "ui/UiHelpers.h"

#include <locale>
#include <sstream>

#include <wx/arrstr.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/filename.h>
#include <wx/fontenum.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/window.h>

namespace sw {

namespace {

wxString g_programFolder;

// Takes fromLow to toLow and fromHigh to toHigh linearly: 5 from 0..10 into 100..200 gives 5 * 100
// / 10 + 100 = 150. Values outside the source range are extrapolated, not clamped.
double MapCoordinate(double v, double fromLow, double fromHigh, double toLow, double toHigh)
{
    const double span = fromHigh - fromLow;
    if (span != 0.0)
        return (v - fromLow) * (toHigh - toLow) / span + toLow;
    // A source without extent has no scale, so the value is only shifted: 7 from 5..5 to 20..40
    // gives 22.
    return v + toLow - fromLow;
}

}  // namespace

wxFont MakeSourceCodeFont(int pointSize)
{
    const wxArrayString faces = wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false);
    const wxString face = faces.Index("Consolas", true) != wxNOT_FOUND ? "Consolas" : "Courier New";
    return wxFont(pointSize, wxFONTFAMILY_MODERN, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, face);
}

void ApplyInterfaceFaceName(wxFont& font)
{
    // SetFaceName fails when the face is not installed; the default family then stands in.
    if (!font.SetFaceName("Segoe UI"))
        font.SetFamily(wxFONTFAMILY_DEFAULT);
}

bool FileExists(const wxString& path) { return !path.empty() && wxFileName::FileExists(path); }

bool EnsureDirectoryExists(const wxString& path)
{
    if (!path.empty() && wxFileName::DirExists(path))
        return true;
    wxLogNull quiet;  // the caller reports the failure in its own words
    return wxFileName::Mkdir(path, 0777, wxPATH_MKDIR_FULL);
}

void SplitProgramPath(const wxString& path, wxString& name)
{
    // Searches from the end: "/opt/app/run" gives the folder "/opt/app" and the name "run".
    const int slash = path.Find('/', true);
    if (slash == wxNOT_FOUND) {
        name = path;
        return;
    }
    g_programFolder = path.Left(size_t(slash));
    name = path.Mid(size_t(slash) + 1);
}

// A reference to the stored value, so a later split shows through it.
const wxString& ProgramFolder() { return g_programFolder; }

wxString GetClipboardText()
{
    wxString text;
    if (!wxTheClipboard->Open())
        return text;
    if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    } else if (wxTheClipboard->IsSupported(wxDF_TEXT)) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data))
            text = data.GetText();
    }
    // Reached whichever format was found, even none, because an opened clipboard must be closed
    // again.
    wxTheClipboard->Close();
    return text;
}

// Keeps the order and number of the points. Each axis is scaled by itself, so the aspect may
// change.
std::vector<PointPair> MapPointsBetweenRects(const std::vector<PointPair>& points, const MapRect& from,
                                             const MapRect& to)
{
    std::vector<PointPair> out;
    out.reserve(points.size());
    for (const PointPair& p : points) {
        PointPair m;
        m.x0 = float(MapCoordinate(p.x0, from.left, from.right, to.left, to.right));
        m.y0 = float(MapCoordinate(p.y0, from.top, from.bottom, to.top, to.bottom));
        m.x1 = float(MapCoordinate(p.x1, from.left, from.right, to.left, to.right));
        m.y1 = float(MapCoordinate(p.y1, from.top, from.bottom, to.top, to.bottom));
        out.push_back(m);
    }
    return out;
}

wxString PadButtonLabel(const wxString& text) { return "   " + text + "   "; }

int GetTextWidth(const wxString& text, const wxWindow* window, const wxFont& font)
{
    if (!window)
        return 0;
    int width = 0;
    int height = 0;
    window->GetTextExtent(wxGetTranslation(text), &width, &height, nullptr, nullptr, &font);
    return width;
}

}  // namespace sw
