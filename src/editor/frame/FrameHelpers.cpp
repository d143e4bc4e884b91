/*
 * Helpers around the main window that keep no state of their own: version and zoom texts, checks
 * and changes on top-level windows, opening a folder through the desktop, and access to stored
 * layout settings. The version parts belong together, since the comparison reads the form that the
 * formatter writes.
 */
#include "editor/frame/FrameHelpers.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <wx/config.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/toplevel.h>

#include "platform/ProcessSpawn.h"

namespace sw {

// The minor number is padded to two digits: 1 and 5 give "1.05".
wxString FormatVersion(int major, int minor) { return wxString::Format(wxS("%d.%02d"), major, minor); }

namespace {

// A leading optional sign and digits, as "%d" reads them; false when no digit
// follows.
bool ReadVersionInteger(const std::string& text, std::size_t& at, long long& value)
{
    std::size_t i = at;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    const std::size_t digits = i;
    long long number = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Saturate instead of overflowing on an absurd version text.
        if (number < 1'000'000'000LL)
            number = number * 10 + (text[i] - '0');
        ++i;
    }
    if (i == digits)
        return false;
    value = negative ? -number : number;
    at = i;
    return true;
}

}  // namespace

// Negative when the text names an older version than major.minor, positive when newer. Text
// without a leading number also gives 0, so 0 does not prove equality.
int CompareVersion(const wxString& text, int major, int minor)
{
    const std::string bytes = text.utf8_string();
    std::size_t at = 0;
    long long first = 0;
    if (!ReadVersionInteger(bytes, at, first))
        return 0;
    long long second = 0;
    if (at < bytes.size() && bytes[at] == '.') {
        ++at;
        if (!ReadVersionInteger(bytes, at, second))
            second = 0;
    }
    // Both sides become major * 100 + minor: "1.05" gives 105, and "2" gives 200 as its minor
    // counts as 0. The order holds for minors from 0 to 99.
    const long long left = first * 100 + second;
    const long long right = static_cast<long long>(major) * 100 + minor;
    return left < right ? -1 : (left > right ? 1 : 0);
}

// Rounds halves away from zero before formatting: 0.125 is 12.5 percent and shows as "13%", where
// the format alone would give "12%".
wxString FormatZoomPercent(float zoom)
{
    return wxString::Format(wxS("%.0f%%"), std::round(static_cast<double>(zoom) * 100.0));
}

bool IsModalDialogShown()
{
    for (const wxWindow* window : wxTopLevelWindows) {
        const auto* dialog = dynamic_cast<const wxDialog*>(window);
        if (dialog && dialog->IsShown() && dialog->IsModal())
            return true;
    }
    return false;
}

void BringFrameToFront(wxFrame* frame)
{
    if (!frame)
        return;
    // Read before the window is restored, so that a maximised state lost on the way can be put
    // back.
    const bool maximized = frame->IsMaximized();
    if (frame->IsIconized())
        frame->Iconize(false);
    if (maximized && !frame->IsMaximized())
        frame->Maximize(true);
    frame->Show();
    frame->Raise();
    // GTK can only flag a mapped window, and an active one needs no flag.
    if (frame->IsShownOnScreen() && !frame->IsActive())
        frame->RequestUserAttention(wxUSER_ATTENTION_INFO);
}

bool OpenFolderInExplorer(const wxString& folder, bool create)
{
    if (folder.empty())
        return false;
    std::error_code error;
    // Absolute, so a folder named "-x" never reads as an option.
    const std::filesystem::path path = std::filesystem::absolute(std::filesystem::path(folder.utf8_string()), error);
    if (error)
        return false;
    // The result of creating is not looked at; the directory test below decides, and it also
    // accepts a folder that already existed.
    if (create)
        std::filesystem::create_directories(path, error);
    if (!std::filesystem::is_directory(path, error))
        return false;
    return swplatform::SpawnDetachedProgram({"xdg-open", path.string()});
}

// The three functions keep the bare pointer, so the store must outlive them. With a null store,
// reads find nothing and writes and removals do nothing.
MainUiLayoutConfigAccess MainUiLayoutConfig(wxConfigBase* store)
{
    MainUiLayoutConfigAccess access;
    access.read = [store](const std::string& key) -> std::optional<std::string> {
        wxString value;
        if (!store || !store->Read(wxString::FromUTF8(key), &value))
            return std::nullopt;
        return value.utf8_string();
    };
    access.write = [store](const std::string& key, const std::string& value) {
        if (store)
            store->Write(wxString::FromUTF8(key), wxString::FromUTF8(value));
    };
    access.remove = [store](const std::string& key) {
        // False keeps the group even when its last entry goes.
        if (store)
            store->DeleteEntry(wxString::FromUTF8(key), false);
    };
    return access;
}

}  // namespace sw
