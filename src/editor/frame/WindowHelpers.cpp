/*
 * Supports the editor's windows with helpers that mostly stand alone; only the registration guard
 * and the id counter keep state between calls. Where functions build on each other, a thin one
 * fetches the input and another works on plain strings: the element form of the fill-rule edit
 * reads the style attribute first, and the update query hands the fetched body to the parser. The
 * clipboard functions open and close the clipboard within one call.
 */
#include "editor/frame/WindowHelpers.h"

#include <atomic>
#include <cctype>
#include <system_error>

#include <wx/clipbrd.h>
#include <wx/dataobj.h>
#include <wx/settings.h>

#include "common/files/SourceFile.h"
#include "editor/frame/FrameHelpers.h"
#include "svg/model/wxlunasvg.h"

namespace sw {

// Holds at most one registration: while one is active, a further call returns true and drops the
// functions it was given. The release function is stored only after acquire() succeeds, so a
// failed attempt leaves nothing to undo and may be repeated.
bool ScopedRegistration::Acquire(std::function<bool()> acquire, std::function<void()> release)
{
    if (m_active)
        return true;
    if (acquire && release && acquire()) {
        m_release = std::move(release);
        m_active = true;
        return true;
    }
    return false;
}

void ScopedRegistration::Release()
{
    // The function is moved out and the object marked inactive before the call, so a release
    // function that calls Release() again finds nothing left to do.
    std::function<void()> release = std::move(m_release);
    // A moved-from std::function has an unspecified value, so it is emptied explicitly.
    m_release = nullptr;
    if (m_active) {
        m_active = false;
        if (release)
            release();
    }
}

std::string MakeUiTransactionId(const std::string& name)
{
    // One counter serves all names, so the number alone tells two ids of a run apart: "ui.move.1"
    // may be followed by "ui.fill.2". The atomic increment keeps this true across threads.
    static std::atomic<unsigned long long> counter{0};
    return "ui." + name + "." + std::to_string(++counter);
}

namespace {

std::string TrimAsciiBlanks(const std::string& text)
{
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    return text.substr(first, last - first);
}

std::string LowerAscii(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

// A fill-rule inside the style attribute would override the attribute of that name, so it is taken
// out of the style and the rule is written as an attribute. "fill:red; fill-rule:nonzero;" with "
// EvenOdd " gives style "fill:red" and fill-rule "evenodd". Any rule other than evenodd becomes
// nonzero.
std::vector<std::pair<std::string, std::string>> FillRuleStyleChanges(const std::string& style, const std::string& rule)
{
    const std::string effective = LowerAscii(TrimAsciiBlanks(rule)) == "evenodd" ? "evenodd" : "nonzero";
    std::string rebuilt;
    std::size_t start = 0;
    // With start equal to the size the loop runs once more on an empty piece, which is skipped;
    // start then passes the size and the loop ends. This also covers an empty style.
    while (start <= style.size()) {
        const std::size_t end = std::min(style.find(';', start), style.size());
        const std::string piece = TrimAsciiBlanks(style.substr(start, end - start));
        start = end + 1;
        const std::size_t colon = piece.find(':');
        if (piece.empty() || colon == std::string::npos)
            continue;
        if (LowerAscii(TrimAsciiBlanks(piece.substr(0, colon))) == "fill-rule")
            continue;
        if (!rebuilt.empty())
            rebuilt += ';';
        rebuilt += piece;
    }
    std::vector<std::pair<std::string, std::string>> changes;
    // The comparison is on the text, so tidying alone counts as a change: "fill:red;" is reported
    // as "fill:red". If fill-rule was the only declaration, the new style is empty.
    if (rebuilt != style)
        changes.emplace_back("style", rebuilt);
    changes.emplace_back("fill-rule", effective);
    return changes;
}

std::vector<std::pair<std::string, std::string>> FillRuleAttributeChanges(wxlunasvg::SVGElement* element,
                                                                          const std::string& rule)
{
    // A null element counts as one without a style, so only the fill-rule change comes back.
    const std::string style = element ? wxlunasvg::Element(element).getAttribute("style") : std::string();
    return FillRuleStyleChanges(style, rule);
}

DialogColours ThemeDialogColours(bool dark)
{
    if (dark)
        return {wxColour(32, 32, 32), wxColour(240, 240, 240), wxColour(55, 55, 55)};
    return {wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW), wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT),
            wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE)};
}

std::vector<wxString> ReadClipboardFilePaths()
{
    std::vector<wxString> paths;
    // A clipboard that cannot be opened gives the same empty list as one without files.
    if (!wxTheClipboard->Open())
        return paths;
    if (wxTheClipboard->IsSupported(wxDF_FILENAME)) {
        wxFileDataObject files;
        if (wxTheClipboard->GetData(files))
            for (const wxString& file : files.GetFilenames())
                paths.push_back(file);
    }
    wxTheClipboard->Close();
    return paths;
}

bool WriteClipboardFilePaths(const std::vector<wxString>& paths, const wxString& text)
{
    if (paths.empty() || !wxTheClipboard->Open())
        return false;
    // Nothing is deleted here: the composite takes over the objects added to it, and SetData hands
    // the composite to the clipboard.
    auto* files = new wxFileDataObject;
    for (const wxString& path : paths)
        files->AddFile(path);
    auto* composite = new wxDataObjectComposite;
    composite->Add(files, true);
    // The text form is offered for a single path only.
    if (paths.size() == 1 && !text.empty())
        composite->Add(new wxTextDataObject(text));
    const bool set = wxTheClipboard->SetData(composite);
    // Flush asks the system to keep the data after the program has ended.
    wxTheClipboard->Flush();
    wxTheClipboard->Close();
    return set;
}

bool WriteRecoveryCopy(const std::filesystem::path& destination, const std::string& bytes, std::string& message)
{
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target is gone still counts as an
    // existing destination.
    const std::filesystem::file_status status = std::filesystem::symlink_status(destination, error);
    // A missing file or parent directory can be reported through the error code as well; those two
    // cases go on as "nothing there yet".
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory) {
        message = "The recovery destination cannot be inspected.\nSave destination: " + destination.string() + "\n" +
                  error.message();
        return false;
    }
    if (error || !std::filesystem::exists(status))
        return SaveFileAtomically(destination, bytes, nullptr, true, &message);
    DiskBaseline snapshot;
    if (!ReadSourceFileSnapshot(destination, snapshot, &message))
        return false;
    // The destination already holds these bytes, so nothing is written. The message is cleared so
    // that an earlier text is not taken for a failure.
    if (snapshot.bytes == bytes) {
        message.clear();
        return true;
    }
    return SaveFileAtomically(destination, bytes, &snapshot, false, &message);
}

std::string UpdateInformationRequestPath()
{
    return "/sw-update-info.php?version=" + FormatVersion(kProgramVersionMajor, kProgramVersionMinor).utf8_string();
}

namespace {

// "<digits>.<digits>" at the start of a field.
bool ReadFieldVersion(const std::string& field, int& major, int& minor)
{
    std::size_t at = 0;
    auto number = [&](int& out) {
        const std::size_t begin = at;
        long long value = 0;
        // At most seven digits enter the value, which keeps the cast to int in range; the loop
        // after this one steps over any further digits.
        while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])) && value < 1'000'000)
            value = value * 10 + (field[at++] - '0');
        while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])))
            ++at;
        out = static_cast<int>(value);
        return at > begin;
    };
    if (!number(major))
        return false;
    minor = 0;
    if (at < field.size() && field[at] == '.') {
        ++at;
        number(minor);
    }
    return true;
}

}  // namespace

bool ParseUpdateInformation(const std::string& reply, UpdateInformation& info)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = reply.find('|', start);
        fields.push_back(reply.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // The code, a version and the text are required; the fields after them are read only if
    // present.
    if (fields.size() < 3 || fields[0] != "800")
        return false;
    UpdateInformation parsed;
    if (!ReadFieldVersion(fields[1], parsed.newestMajor, parsed.newestMinor))
        return false;
    parsed.newestVersion = FormatVersion(parsed.newestMajor, parsed.newestMinor);
    parsed.text = wxString::FromUTF8(fields[2]);
    if (fields.size() > 3) {
        int major = 0, minor = 0;
        // A field that begins with a digit is rewritten as a version, so trailing text is lost;
        // any other content is kept as it came.
        parsed.field4 =
            ReadFieldVersion(fields[3], major, minor) ? FormatVersion(major, minor) : wxString::FromUTF8(fields[3]);
    }
    if (fields.size() > 4)
        parsed.field5 = wxString::FromUTF8(fields[4]);
    if (fields.size() > 5 && ReadFieldVersion(fields[5], parsed.field6Major, parsed.field6Minor))
        parsed.field6 = FormatVersion(parsed.field6Major, parsed.field6Minor);
    info = parsed;
    return true;
}

bool QueryUpdateInformation(UpdateInformation& info,
                            const std::function<std::string(const std::string&, const std::string&)>& get)
{
    if (!get)
        return false;
    // The update host is the installation's; none is configured here yet.
    const std::string reply = get(std::string(), UpdateInformationRequestPath());
    return !reply.empty() && ParseUpdateInformation(reply, info);
}

}  // namespace sw
