#include "editor/dialogs/AboutDialogs.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <wx/button.h>
#include <wx/datetime.h>
#include <wx/dynlib.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/stdpaths.h>
#include <wx/translation.h>
#include <wx/utils.h>

#include "common/text/DesktopLanguageChoice.h"
#include "common/text/InterfaceLanguageTable.h"
#include "editor/webview/WhatsNewView.h"
#include "platform/ui/AccessibleWindow.h"
#include "platform/UserFolders.h"
#include "svg/document/DocumentServices.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfaceState.h"
#include "ui/ProgramPath.h"
#include "ui/SvgBitmaps.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

constexpr int kMajorVersion = 2;
constexpr int kMinorVersion = 30;
constexpr const char* kSiteAddress = "https://www.quorvel.com/";
constexpr const char* kSiteHost = "www.quorvel.com";
constexpr const char* kLicenceAddress = "https://www.quorvel.com/shapewright/license";
// Pages larger than this are not release notes.
constexpr wxFileOffset kMaxPageBytes = 16 * 1024 * 1024;

// The entry of the web view module beside the running program, loaded on the
// first call and never unloaded (the browser engine under it keeps threads
// and registered classes to the end of the process); null when the module is
// missing or has no entry, with `problem` saying which.
WhatsNewViewFactory WhatsNewViewEntry(wxString& problem)
{
    static WhatsNewViewFactory entry = nullptr;
    static wxString loadProblem;
    static bool tried = false;
    if (!tried) {
        tried = true;
        const wxString path = wxFileName(wxStandardPaths::Get().GetExecutablePath()).GetPath(wxPATH_GET_SEPARATOR) +
                              wxString::FromUTF8(kWhatsNewViewModule);
        const wxString entryName = wxString::FromUTF8(kWhatsNewViewEntry);
        wxLogNull quiet;  // the window says what is missing instead of a log box
        wxDynamicLibrary module;
        if (!module.Load(path, wxDL_NOW | wxDL_QUIET))
            loadProblem = wxString::Format(_("The release notes viewer %s cannot be loaded."), path);
        else
            entry = reinterpret_cast<WhatsNewViewFactory>(module.GetSymbol(entryName));
        if (module.IsLoaded() && !entry)
            loadProblem = wxString::Format(_("The release notes viewer %s has no entry %s."), path, entryName);
        module.Detach();
    }
    problem = loadProblem;
    return entry;
}

bool IsDarkAbout() { return EffectiveAppearance() == kAppearanceDark; }

wxString DisplayName() { return swsvg::CurrentDocumentServices().ApplicationDisplayName(); }
// The display name is the maker, a blank and the product.
wxString ProductName()
{
    const wxString display = DisplayName();
    return display.Find(' ') == wxNOT_FOUND ? display : display.AfterFirst(' ');
}

wxFont MakeFont(const wxWindow* window, bool interfaceFace, int pixelHeight, int weight)
{
    wxFont font = window->GetFont();
    if (interfaceFace)
        ApplyInterfaceFaceName(font);
    font.SetPixelSize(wxSize(0, ScaleForDpi(pixelHeight)));
    font.SetNumericWeight(weight);
    return font;
}

// Made once per process from the first dialog that needs them.
const wxFont& CachedFont(wxFont& slot, const wxWindow* window, bool interfaceFace, int pixelHeight, int weight)
{
    if (!slot.IsOk())
        slot = MakeFont(window, interfaceFace, pixelHeight, weight);
    return slot;
}

wxString Ensure(const wxString& folder)
{
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder;
    return folder + wxFileName::GetPathSeparator();
}

wxString LowerAscii(wxString text)
{
    for (auto it = text.begin(); it != text.end(); ++it)
        if (*it >= 'A' && *it <= 'Z')
            *it = wxUniChar(static_cast<char>(*it - 'A' + 'a'));
    return text;
}

// Text from the bytes of a page: UTF-8 (with or without its mark), UTF-16
// with a mark, else Latin-1.
wxString DecodePage(const std::string& bytes)
{
    auto starts = [&](const char* mark, std::size_t size) { return bytes.size() >= size && bytes.compare(0, size, mark, size) == 0; };
    if (starts("\xFF\xFE", 2))
        return wxString(bytes.data() + 2, wxMBConvUTF16LE(), bytes.size() - 2);
    if (starts("\xFE\xFF", 2))
        return wxString(bytes.data() + 2, wxMBConvUTF16BE(), bytes.size() - 2);
    const std::size_t skip = starts("\xEF\xBB\xBF", 3) ? 3 : 0;
    wxString text = wxString::FromUTF8(bytes.data() + skip, bytes.size() - skip);
    if (text.empty() && bytes.size() > skip)
        text = wxString(bytes.data() + skip, wxConvISO8859_1, bytes.size() - skip);
    return text;
}

bool ReadPage(const wxString& path, wxString& text)
{
    wxFile file;
    if (!wxFileExists(path) || !file.Open(path, wxFile::read))
        return false;
    const wxFileOffset length = file.Length();
    if (length < 0 || length > kMaxPageBytes)
        return false;
    std::string bytes(static_cast<std::size_t>(length), '\0');
    if (length > 0 && file.Read(bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        return false;
    text = DecodePage(bytes);
    return true;
}

wxString FileUrlOf(const wxString& folder) { return wxFileName::DirName(folder).GetFullPath().Prepend(wxS("file://")); }

}  // namespace

wxString FindWhatsNewPage(const wxString& folder, const wxString& localeName)
{
    // language[_territory][.codeset][@modifier], as the catalogues are found:
    // the most specific page first ("sr_RS@latin", "sr@latin", "sr_RS",
    // "sr"), then the page of the language the shared resolution names for
    // it (its aliases: Czech's "cz", Norwegian for Bokmål and Nynorsk,
    // Croatian for Bosnian), and English last.
    const std::string name = localeName.utf8_string();
    const std::size_t modifierAt = name.find('@');
    const std::string modifier = modifierAt == std::string::npos ? std::string() : name.substr(modifierAt);
    const std::string base = name.substr(0, std::min(name.find('.'), modifierAt));
    const std::size_t territoryAt = base.find_first_of("_-");
    const std::string language = LowerAscii(wxString::FromUTF8(base.substr(0, territoryAt))).utf8_string();
    const std::string territory = territoryAt == std::string::npos ? std::string() : "_" + base.substr(territoryAt + 1);
    const auto page = [&folder](const std::string& code) {
        // A language part is a name, never a path.
        if (code.empty() || code.find_first_of("/\\") != std::string::npos || code.find("..") != std::string::npos)
            return wxString();
        const wxString path = Ensure(folder) + wxS("whatsnew_") + wxString::FromUTF8(code) + wxS(".html");
        return wxFileExists(path) ? path : wxString();
    };
    if (!language.empty() && language != "en" && language != "c" && language != "posix") {
        for (const std::string& code : SpecificLocaleNames(language, territory, modifier))
            if (const wxString path = page(code); !path.empty())
                return path;
        const InterfaceLanguage* row = InterfaceLanguageOfEntry(
            language + territory + modifier, [&page](const InterfaceLanguage& candidate) {
                return !page(candidate.folder).empty();
            });
        if (row && std::string_view(row->folder) != "en")
            return page(row->folder);
    }
    return page("en");
}

std::vector<wxString> WhatsNewFolders()
{
    std::vector<wxString> folders;
    const std::string data = swplatform::UserDataFolder();
    if (!data.empty())
        folders.push_back(Ensure(wxString::FromUTF8(data)));
    if (!ProgramFolder().empty())
        folders.push_back(Ensure(ProgramFolder()));
    return folders;
}

wxString InterfaceLocaleName()
{
    // The editor switches catalogues without a toolkit locale: the language
    // in force is the one its own catalogue was loaded for.
    if (wxTranslations* translations = wxTranslations::Get()) {
        const wxString loaded = translations->GetBestTranslation(wxS("Shapewright"));
        if (!loaded.empty())
            return loaded;
    }
    const wxLocale* locale = wxGetLocale();
    return locale ? locale->GetCanonicalName() : wxString();
}

wxString RecolourWhatsNewPageForDark(const wxString& page)
{
    wxString text = page;
    text.Replace(wxS("background: #fafafb;"), wxS("background: #222;"));
    text.Replace(wxS("color: #444;"), wxS("color: #E0E0E0;"));
    text.Replace(wxS("color: #3F79B3;"), wxS("color: #5F99D3;"));
    return text;
}

wxString RestrictWhatsNewPage(const wxString& page)
{
    // The pages are replaced by updates: whatever one holds, it runs no
    // script and reaches nothing but local files. A policy met before any
    // script on the page binds all of the page.
    static const wxString policy =
        wxS("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; script-src 'none'; "
            "object-src 'none'; frame-src 'none'; connect-src 'none'; form-action 'none'; base-uri 'none'; "
            "img-src file: data:; style-src file: 'unsafe-inline'; font-src file: data:\">");
    const wxString lower = page.Lower();
    const size_t head = lower.find(wxS("<head"));
    const size_t script = lower.find(wxS("<script"));
    if (head != wxString::npos && (script == wxString::npos || script > head)) {
        const size_t close = lower.find('>', head);
        if (close != wxString::npos && (script == wxString::npos || close < script))
            return page.substr(0, close + 1) + policy + page.substr(close + 1);
    }
    return policy + page;
}

wxString AboutCopyrightText()
{
    wxString text = wxString::FromUTF8("Copyright \xC2\xA9 2026 Quorvel");
    text = wxGetTranslation(text);
    text.Replace(wxS("2026"), wxString::Format(wxS("%d"), wxDateTime::Now().GetYear()));
    return text;
}

}  // namespace sw


// ---- About ----

qvAboutDialog::qvAboutDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("About ") + sw::DisplayName(), wxDefaultPosition, wxDefaultSize, sw::kStandardDialogStyle)
{
    Bind(wxEVT_CLOSE_WINDOW, &qvAboutDialog::OnClose, this);
    static wxFont nameFont, versionFont, legalFont;
    const bool dark = sw::IsDarkAbout();

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* logo = new wxStaticBitmap(this, wxID_ANY, sw::MakeSvgBitmapBundle(sw::SvgAppLogo, 128, 128), wxDefaultPosition,
                                    wxSize(sw::ScaleForDpi(128), sw::ScaleForDpi(128)));
    left->Add(logo, 0, wxLEFT | wxRIGHT | wxTOP, sw::ScaleForDpi(20));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->SetMinSize(wxSize(sw::ScaleForDpi(350), sw::ScaleForDpi(200)));
    right->AddSpacer(sw::ScaleForDpi(8));
    auto* name = new wxStaticText(this, wxID_ANY, sw::DisplayName(), wxDefaultPosition,
                                  wxSize(sw::ScaleForDpi(350), sw::ScaleForDpi(40)));
    name->SetFont(sw::CachedFont(nameFont, this, true, 32, 300));
    name->SetForegroundColour(dark ? wxColour(220, 120, 240) : wxColour(160, 30, 180));
    right->Add(name, 0, wxLEFT | wxBOTTOM, 5);
    auto* version = new wxStaticText(
        this, wxID_ANY,
        wxString::Format(_("Version %d.%02d - 64-bit for Linux - %s"), sw::kMajorVersion, sw::kMinorVersion,
                         _("Standard Edition")));
    version->SetFont(sw::CachedFont(versionFont, this, false, 12, 700));
    right->Add(version, 0, wxALL, sw::ScaleForDpi(5));
    auto* copyright = new wxStaticText(this, wxID_ANY, sw::AboutCopyrightText());
    right->Add(copyright, 0, wxLEFT, 5);
    right->Add(new wxStaticText(this, wxID_ANY, _("All rights reserved.")), 0, wxLEFT, 5);
    right->AddSpacer(sw::ScaleForDpi(3));
    auto* site = new wxHyperlinkCtrl(this, wxID_ANY, sw::kSiteHost, sw::kSiteAddress);
    right->Add(site, 0, wxLEFT, 5);
    right->AddSpacer(sw::ScaleForDpi(10));
    auto* legal = new wxStaticText(
        this, wxID_ANY,
        _("This program is protected by copyright law and international treaties. Copying or distributing it, or "
          "any part of it, without permission may result in civil and criminal penalties."));
    legal->SetFont(sw::CachedFont(legalFont, this, false, 10, 400));
    legal->SetForegroundColour(dark ? wxColour(210, 210, 210) : wxColour(20, 20, 20));
    sw::WrapLabel(*legal, sw::ScaleForDpi(360));
    right->Add(legal, 0, wxLEFT, 5);
    right->AddSpacer(sw::ScaleForDpi(6));
    auto* licence = new wxHyperlinkCtrl(this, wxID_ANY, _("User License Agreement"), sw::kLicenceAddress);
    right->Add(licence, 0, wxLEFT, 5);
    auto* ok = new wxButton(this, wxID_OK);
    right->Add(ok, 0, wxALIGN_RIGHT | wxALL, 15);
    if (dark)
        for (wxHyperlinkCtrl* link : {site, licence}) {
            link->SetNormalColour(wxColour(75, 127, 219));
            link->SetHoverColour(wxColour(84, 147, 239));
        }

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 1, wxEXPAND | wxALL, 1);
    top->Add(right, 1, wxEXPAND | wxALL, 1);
    SetSizer(top);
    top->SetSizeHints(this);
    Fit();
    sw::CentreDialogOnParentDisplay(this);
    SetEscapeId(wxID_OK);
    ok->SetFocus();
}

qvAboutDialog::~qvAboutDialog() = default;

// OK is also what the close box means here.
void qvAboutDialog::OnClose(wxCloseEvent&)
{
    if (IsModal())
        EndModal(wxID_OK);
    else
        Hide();
}

// ---- What's New ----

qvWhatsNewDialog::qvWhatsNewDialog(wxWindow* parent, const wxString& localeName, const std::vector<wxString>& folders)
    : wxDialog(parent, wxID_ANY, sw::DisplayName() + _(" - What's New?"), wxDefaultPosition, wxDefaultSize,
               sw::kStandardDialogStyle)
{
    Bind(wxEVT_CLOSE_WINDOW, &qvWhatsNewDialog::OnClose, this);
    openExternally = [](const wxString& url) { wxLaunchDefaultBrowser(url); };
    static wxFont headingFont;

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(sw::ScaleForDpi(20), sw::ScaleForDpi(20));
    auto* symbol = new wxStaticBitmap(this, wxID_ANY, sw::MakeSvgBitmapBundle(sw::SvgMessageInformation, 90, 90),
                                      wxDefaultPosition, wxSize(sw::ScaleForDpi(90), sw::ScaleForDpi(90)));
    left->Add(symbol, 0, wxLEFT | wxRIGHT, sw::ScaleForDpi(20));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->SetMinSize(wxSize(sw::ScaleForDpi(350), sw::ScaleForDpi(200)));
    right->Add(sw::ScaleForDpi(15), sw::ScaleForDpi(15));
    auto* heading = new wxStaticText(this, wxID_ANY, _("What's New in") + wxS(" ") + sw::ProductName(), wxDefaultPosition,
                                     wxSize(sw::ScaleForDpi(450), sw::ScaleForDpi(35)));
    heading->SetFont(sw::CachedFont(headingFont, this, true, 20, 300));
    heading->SetForegroundColour(wxColour(36, 130, 198));
    right->Add(heading, 0, wxLEFT | wxBOTTOM, sw::ScaleForDpi(5));
    right->Add(sw::ScaleForDpi(4), sw::ScaleForDpi(4));

    // The data folder first: updates replace the pages there; the pages
    // installed beside the program stand in while it has none.
    wxString folder;
    for (const wxString& candidate : folders) {
        m_pagePath = sw::FindWhatsNewPage(candidate, localeName);
        if (!m_pagePath.empty()) {
            folder = candidate;
            break;
        }
    }
    wxString text;
    const bool loaded = !m_pagePath.empty() && sw::ReadPage(m_pagePath, text);
    if (!loaded)
        m_pagePath.clear();
    if (!loaded) {
        // A blank view would look broken; say what is missing instead.
        text = wxS("<html><head><style>body { background: #fafafb; font-family: sans-serif; } "
                   "p { color: #444; }</style></head><body><p>") +
               _("The release notes of this version are not installed.") + wxS("</p></body></html>");
    }
    if (sw::IsDarkAbout())
        text = sw::RecolourWhatsNewPageForDark(text);
    m_loadedText = sw::RestrictWhatsNewPage(text);
    if (loaded)
        m_baseUrl = sw::FileUrlOf(folder);
    wxString problem;
    if (const sw::WhatsNewViewFactory makeView = sw::WhatsNewViewEntry(problem))
        m_view = makeView(this, sw::ScaleForDpi(700), sw::ScaleForDpi(500), m_loadedText, m_baseUrl,
                          &qvWhatsNewDialog::CheckNavigation, this);
    else
        wxLogDebug(wxS("%s"), problem);
    auto* viewRow = new wxBoxSizer(wxHORIZONTAL);
    if (m_view) {
        // The view takes the keys first: a reader names it by the heading.
        swplatform::SetAccessibleLabel(*m_view, *heading);
        viewRow->Add(m_view, 1, wxEXPAND | wxRIGHT, sw::ScaleForDpi(20));
    } else {
        // Without the viewer the window still says why it shows no notes.
        if (problem.empty())
            problem = _("This system has no web view to show the release notes.");
        viewRow->Add(new wxStaticText(this, wxID_ANY, problem), 1, wxEXPAND | wxRIGHT, sw::ScaleForDpi(20));
    }
    right->Add(viewRow, 1, wxEXPAND | wxLEFT | wxRIGHT, sw::ScaleForDpi(5));
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* ok = new wxButton(this, wxID_OK, sw::PadButtonLabel(_("Ok")));
    buttons->Add(ok, 0, wxALL, sw::ScaleForDpi(5));
    buttons->AddSpacer(sw::ScaleForDpi(10));
    right->Add(buttons, 0, wxEXPAND | wxALL, sw::ScaleForDpi(10));

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxEXPAND | wxALL, 1);
    top->Add(right, 1, wxEXPAND | wxALL, 1);
    SetSizer(top);
    top->SetSizeHints(this);
    Fit();
    sw::CentreDialogOnParentDisplay(this);
    SetAffirmativeId(wxID_OK);
    SetEscapeId(wxID_CANCEL);
    // The window has no Cancel button for Escape to press, and the view
    // keeps the keys it is given: Escape ends the window as its title bar's
    // close does, wherever the focus is.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_ESCAPE && !event.HasAnyModifiers()) {
            Close();
            return;
        }
        event.Skip();
    });
    if (m_view)
        m_view->SetFocus();
}

qvWhatsNewDialog::~qvWhatsNewDialog() = default;

void qvWhatsNewDialog::OnClose(wxCloseEvent&)
{
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

bool qvWhatsNewDialog::IsOwnPage(const wxString& url) const
{
    if (url.empty() || url == wxS("about:blank"))
        return true;
    if (m_baseUrl.empty())
        return false;
    return url == m_baseUrl || url.StartsWith(m_baseUrl + wxS("#"));
}

// The view stays on the page; a followed link opens in the desktop's
// browser, and only when it leads to the web or to mail.
bool qvWhatsNewDialog::CheckNavigation(void* context, const wxString& url, bool newWindow)
{
    auto* dialog = static_cast<qvWhatsNewDialog*>(context);
    if (!newWindow && dialog->IsOwnPage(url))
        return true;
    const wxString lower = url.Lower();
    const bool leavesForBrowser = lower.StartsWith(wxS("https://")) || lower.StartsWith(wxS("http://")) ||
                                  (!newWindow && lower.StartsWith(wxS("mailto:")));
    if (leavesForBrowser && dialog->openExternally)
        dialog->openExternally(url);
    return false;
}
