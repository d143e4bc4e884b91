/*
 * Exports the open icon as text (SVG, XAML and other code formats), as one bitmap, as a set of
 * bitmaps, or as an ICO file. Menu commands and bridge calls both go through
 * PrepareExportDocument, which yields either the live plain document or a standalone copy of the
 * active sprite icon. Bitmap work then draws a private model copy: menu exports do so on a worker
 * thread whose result returns through a mailbox and FinishBitmapJob, while bridge exports are
 * split into Prepare, Run and, for text, Finish. The last folder, the switches, the colours and
 * the JPEG quality are shared process-wide state. Shutdown must cut the mailbox before it joins
 * the workers.
 */
#include "editor/controllers/export/ExportController.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

#include <wx/app.h>
#include <wx/busyinfo.h>
#include <wx/confbase.h>
#include <wx/event.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/utils.h>
#include <wx/window.h>

#include "commands/SpriteWrappers.h"
#include "common/files/SourceFile.h"
#include "common/runtime/EditorMessages.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "common/text/XmlIndentation.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/dialogs/ExportBitmapDialog.h"
#include "editor/dialogs/FlatExportColours.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/source/SourceCodeDialog.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/ElementCopy.h"
#include "svg/document/ExportColour.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/CodeTemplates.h"
#include "svg/model/wxlunasvg.h"
#include "ui/CanvasInfoMessage.h"
#include "ui/DialogPlacement.h"
#include "ui/DocumentExport.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"

namespace sw {

namespace {

// Loading, storing, the single-bitmap export and the bridge defaults use this one key, so a
// quality saved by the multi-bitmap window reaches the other bitmap exports too.
constexpr char kJpegQualityKey[] = "Options/Export/BitmapJpegQuality";
constexpr int kDefaultJpegQuality = 90;

// The stored switches in the order of MultiBitmapExportOptions().
constexpr const char* kOptionKeys[kMultiBitmapExportOptionCount] = {
    "Options/Export/ShowHidden",        "Options/Export/BitmapPngIcons",    "Options/Export/BitmapBmpIcons",
    "Options/Export/BitmapBmp24Icons",  "Options/Export/BitmapJpgIcons",    "Options/Export/BitmapIcoIcons",
    "Options/Export/BitmapIcnsIcons",   "Options/Export/Bitmap100",         "Options/Export/Bitmap125",
    "Options/Export/Bitmap150",         "Options/Export/Bitmap200",         "Options/Export/Bitmap300",
    "Options/Export/Bitmap400",         "Options/Export/Bitmap500",         "Options/Export/Bitmap1000",
    "Options/Export/Bitmap16x16",       "Options/Export/Bitmap20x20",       "Options/Export/Bitmap24x24",
    "Options/Export/Bitmap32x32",       "Options/Export/Bitmap40x40",       "Options/Export/Bitmap48x48",
    "Options/Export/Bitmap60x60",       "Options/Export/Bitmap64x64",       "Options/Export/Bitmap80x80",
    "Options/Export/Bitmap96x96",       "Options/Export/Bitmap128x128",     "Options/Export/Bitmap256x256",
    "Options/Export/Bitmap512x512",     "Options/Export/Bitmap768x768",     "Options/Export/Bitmap1024x1024",
    "Options/Export/Bitmap2048x2048",   "Options/Export/BitmapCustom",
};

// One value for the whole process, handed out by reference so that loading can assign it. Until
// LoadMultiBitmapExportSettings has run, it holds the default of 90 rather than the stored
// quality.
int& ExportJpegQuality()
{
    static int quality = kDefaultJpegQuality;
    return quality;
}

// A null store is allowed and gives the fallback, the same answer as a key that was never written.
// Callers can therefore pass the host's store without testing it.
long ReadExportLong(wxConfigBase* store, const char* key, long fallback)
{
    return store ? store->ReadLong(wxString::FromUTF8(key), fallback) : fallback;
}

bool ReadExportBool(wxConfigBase* store, const char* key, bool fallback)
{
    return store ? store->ReadBool(wxString::FromUTF8(key), fallback) : fallback;
}

wxString ExportHomeFolder() { return wxGetHomeDir(); }

wxString ExportFolderOf(const wxString& path) { return wxFileName(path).GetPath(); }

wxString ExportNameOf(const wxString& path) { return wxFileName(path).GetName(); }

void ShowExportError(wxWindow* parent, const wxString& message, const wxString& caption)
{
    qvMessageBox(message, wxOK | wxICON_ERROR, caption, wxString(), parent);
}

// Cancelling returns an empty string, which the callers take as "stop without a message". The
// overwrite question is asked by the dialog itself, so no later step asks again before replacing a
// file.
wxString DefaultExportSavePath(const wxString& title, const wxString& folder, const wxString& name,
                         const wxString& filter, wxWindow* parent)
{
    wxFileDialog dialog(parent, title, folder, name, filter, wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition,
                        wxDefaultSize, wxS("filedlg"));
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
}

// Lower-cased ASCII.
wxString ExportLowerAscii(wxString text)
{
    text.MakeLower();
    return text;
}

// Red sits in the lowest byte and alpha in the highest: red 255, green 128, blue 0, alpha 255
// becomes 0xFF0080FF. The channels are widened to 32 unsigned bits before the shift, because alpha
// 255 shifted by 24 does not fit a signed int. The stored background colour uses this layout, so
// changing it would misread saved settings.
std::uint32_t PackExportColour(const wxColour& colour)
{
    return static_cast<std::uint32_t>(colour.Red()) | (static_cast<std::uint32_t>(colour.Green()) << 8) |
           (static_cast<std::uint32_t>(colour.Blue()) << 16) | (static_cast<std::uint32_t>(colour.Alpha()) << 24);
}

// The exact inverse of PackExportColour: 0xFF0080FF gives red 0xFF, green 0x80, blue 0 and alpha
// 0xFF again.
wxColour UnpackExportColour(std::uint32_t value)
{
    return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF, (value >> 24) & 0xFF);
}

wxString ExportRightTrimmed(wxString text)
{
    text.Trim(true);
    return text;
}

// Collects the output settings from three places: the flat export colours, the in-memory JPEG
// quality and the store with the general settings. The quality is whatever was loaded last, so the
// multi-bitmap command loads its settings before calling this, and the single export reads the
// quality from the store itself.
BitmapSetOutput CurrentBitmapSetOutput(wxConfigBase* store)
{
    BitmapSetOutput output;
    output.background = GetFlatExportColour(FlatExportColour::Background);
    output.transparency = GetFlatExportColour(FlatExportColour::Transparency);
    output.matte = GetFlatExportColour(FlatExportColour::Matte);
    // The fallback of 64 is repeated in StoredBitmapExportDefaults; the two have to agree, or menu
    // and bridge exports would differ on a fresh configuration.
    output.bmp24Threshold = static_cast<int>(ReadExportLong(store, "Options/Image/Bmp24bppThreshold", 64));
    output.jpegQuality = ExportJpegQuality();
    output.ppi = CurrentSettings().defaultSaveBitmapPpi;
    output.bmpV4Header = ReadExportBool(store, "Options/Image/BmpSaveHeaderV4", false);
    return output;
}

// The sprite session behind the document's icon as the editor sees it; null
// for a plain icon (or a session this editor cannot ask about its icons).
const SpriteEditingSession* ExportSpriteSession(const swsvg::SpriteSession* session)
{
    // The cast also gives null for a null session, so a caller that has to tell "plain icon" from
    // "unknown kind of session" must test the session pointer first, as IsExportableDocument does.
    return dynamic_cast<const SpriteEditingSession*>(session);
}

// A default file name made of the icon's name, or its id when it has none.
wxString SpriteExportFileName(const swsprite::Entry& entry)
{
    // Trimmed at both ends before the test, so a title made of spaces alone counts as having none
    // and the id is used. A title " arrows/left " ends up as "arrows_left.svg".
    wxString name = entry.title;
    name.Trim(true).Trim(false);
    if (name.empty())
        name = entry.id;
    // A name is one file name, never a way into another folder.
    name.Replace(wxS("/"), wxS("_"));
    return name + wxS(".svg");
}

// Every file a multiple-bitmap run with these choices would write.
std::vector<wxString> PlannedBitmapSetFiles(const wxString& folder, const wxString& base,
                                            const BitmapSetChoice& choice, int nativeSize)
{
    // These paths are compared with the open sprite's file before a run starts, so the names built
    // here have to follow the names ExportBitmapSet writes. A new format or a changed suffix there
    // needs the same change here.
    std::vector<wxString> files;
    const std::vector<BitmapSizeEntry> entries = BitmapSetEntries(choice, nativeSize);
    // Indexed like choice.formats: PNG, BMP, 24-bit BMP, JPEG. The 24-bit files take the suffix
    // "_24bpp" when plain BMP is chosen as well, since both would otherwise claim the same name;
    // chosen alone, they are plain ".bmp".
    const char* const extensions[4] = {".png", ".bmp", choice.formats[1] ? "_24bpp.bmp" : ".bmp", ".jpg"};
    // One path for each chosen format and size: PNG and JPEG at three sizes give six paths, such
    // as base + "@" + label + ".png".
    for (std::size_t kind = 0; kind < 4; ++kind)
        if (choice.formats[kind])
            for (const BitmapSizeEntry& entry : entries)
                files.push_back(wxFileName(folder, base + wxS("@") + wxString::FromUTF8(entry.label) +
                                                       wxString::FromUTF8(extensions[kind]))
                                    .GetFullPath());
    // ICO and ICNS hold several sizes in a single file, so each adds one path without a size
    // label, and neither is planned when the choice leaves no icon size.
    if (!BitmapSetIconSizes(choice, nativeSize).empty()) {
        if (choice.formats[4])
            files.push_back(wxFileName(folder, base + wxS(".ico")).GetFullPath());
        if (choice.formats[5])
            files.push_back(wxFileName(folder, base + wxS(".icns")).GetFullPath());
    }
    return files;
}

}  // namespace

// The three out pointers are optional. On success message and reason are left untouched, while
// opened is set either way. On failure message gets a fixed English sentence for the failed step,
// and reason gets the error text reported by the save itself.
bool WriteUtf8TextFile(const wxString& path, const wxString& text, wxString* message, bool* opened,
                      wxString* reason)
{
    const std::filesystem::path target(WxToPathBytes(path));
    std::string error;
    // Starts as false, so a save that fails before it reports an opened file is described as an
    // open failure and not as a write failure.
    bool wasOpened = false;
    const bool written = SaveFileAtomically(target, ToUtf8(text), nullptr, false, &error, {}, &wasOpened);
    if (opened)
        *opened = wasOpened;
    if (written)
        return true;
    if (message)
        *message = wasOpened ? wxString(wxS("Failed while writing file.")) : wxString(wxS("Unable to open file for writing."));
    if (reason)
        *reason = wxString::FromUTF8(error);
    return false;
}

wxString BridgeAbsolutePathMessage()
{
    return wxS("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, or use "
               "document_getSvg and save the SVG yourself.");
}

// Sets defaults first and lets stored values override them. A null store therefore still leaves a
// usable state: the home folder, the default quality and no custom sizes. It overwrites the shared
// state, so unsaved changes to folder, quality or custom sizes are lost when it runs.
void LoadMultiBitmapExportSettings(wxConfigBase* store)
{
    MultiBitmapExportOptionSet& options = MultiBitmapExportOptions();
    // PNG and the scales 1x to 2x default to on; every other switch keeps
    // its value of this run when nothing is stored.
    options[kExportOptionFirstFormat] = true;
    for (std::size_t i = 0; i < 4; ++i)
        options[kExportOptionFirstScale + i] = true;
    // The current value is passed as the fallback, which is why the defaults above must be set
    // before this loop and not after it.
    for (std::size_t i = 0; i < kMultiBitmapExportOptionCount; ++i)
        options[i] = ReadExportBool(store, kOptionKeys[i], options[i]);
    LastExportFolder() = ExportHomeFolder();
    ExportJpegQuality() = kDefaultJpegQuality;
    // Cleared before the store is read, so sizes from an earlier load do not survive when the key
    // is absent.
    CustomBitmapSizes().clear();
    if (!store)
        return;
    wxString folder;
    // A stored but empty folder is ignored and the home folder set above stays.
    if (store->Read(wxS("Options/Export/ExportFolder"), &folder) && !folder.empty())
        LastExportFolder() = folder;
    wxString sizes;
    if (store->Read(wxS("Options/Export/BitmapCustomSizes"), &sizes)) {
        // Sizes outside 1..2048 are dropped here: a stored 100000 would ask
        // for a ten-gigapixel image.
        std::vector<int> parsed = ParseCustomSizeList(sizes.utf8_string());
        // Sorting has to come first because std::unique removes only neighbouring duplicates: 32,
        // 16, 32 becomes 16, 32, 32 and then 16, 32.
        std::sort(parsed.begin(), parsed.end());
        parsed.erase(std::unique(parsed.begin(), parsed.end()), parsed.end());
        CustomBitmapSizes() = std::move(parsed);
    }
    // The fallback has all four bytes at 255, which unpacks to opaque white. The cast keeps the
    // low 32 bits, so a value stored as -1 reads as the same colour as 4294967295.
    const long background = store->ReadLong(wxS("Options/Export/BackgroundColor"), 0xFFFFFFFFL);
    SetFlatExportColour(FlatExportColour::Background, UnpackExportColour(static_cast<std::uint32_t>(background)));
    ExportJpegQuality() = static_cast<int>(store->ReadLong(wxString::FromUTF8(kJpegQualityKey), kDefaultJpegQuality));
}

// Writes the keys LoadMultiBitmapExportSettings reads, in the same formats, so the two have to
// change together. Without a store nothing is kept beyond this run.
void StoreMultiBitmapExportSettings(wxConfigBase* store)
{
    if (!store)
        return;
    const MultiBitmapExportOptionSet& options = MultiBitmapExportOptions();
    store->Write(wxS("Options/Export/ExportFolder"), LastExportFolder());
    for (std::size_t i = 0; i < kMultiBitmapExportOptionCount; ++i)
        store->Write(wxString::FromUTF8(kOptionKeys[i]), options[i]);
    std::vector<unsigned> sizes;
    for (int size : CustomBitmapSizes())
        sizes.push_back(static_cast<unsigned>(size));
    wxString joined;
    // The separator goes in front of every size but the first, so 16, 32 and 48 are stored as
    // "16;32;48" and an empty list as an empty string.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        joined += (i ? wxS(";") : wxS("")) + wxString::Format(wxS("%u"), sizes[i]);
    store->Write(wxS("Options/Export/BitmapCustomSizes"), joined);
    // The packed value includes alpha. With a 64-bit long, opaque white is written as 4294967295.
    store->Write(wxS("Options/Export/BackgroundColor"),
                 static_cast<long>(PackExportColour(GetFlatExportColour(FlatExportColour::Background))));
    store->Write(wxString::FromUTF8(kJpegQualityKey), static_cast<long>(ExportJpegQuality()));
    // Pushes the values to the backing storage now instead of waiting for the configuration object
    // to be destroyed.
    store->Flush();
}

// Cuts the flat switch list into the groups the exporter works with. Each group is a run of
// neighbouring switches, so the order of kOptionKeys and the kExportOption constants must stay in
// step. The result is a copy, so later changes to the shared switches do not reach a run already
// started.
BitmapSetChoice CurrentBitmapSetChoice()
{
    const MultiBitmapExportOptionSet& options = MultiBitmapExportOptions();
    BitmapSetChoice choice;
    for (std::size_t i = 0; i < choice.formats.size(); ++i)
        choice.formats[i] = options[kExportOptionFirstFormat + i];
    for (std::size_t i = 0; i < choice.scales.size(); ++i)
        choice.scales[i] = options[kExportOptionFirstScale + i];
    for (std::size_t i = 0; i < choice.pixelSizes.size(); ++i)
        choice.pixelSizes[i] = options[kExportOptionFirstPixelSize + i];
    choice.custom = options[kExportOptionCustom];
    choice.customSizes = CustomBitmapSizes();
    return choice;
}

// The four hooks are replaceable members given working defaults here. They are set before the
// window is tested, so a controller without a window still has them, although its menu commands
// are not bound.
ExportController::ExportController(Host host) : m_host(std::move(host))
{
    chooseSavePath = [this](const wxString& title, const wxString& folder, const wxString& name,
                            const wxString& filter) {
        return DefaultExportSavePath(title, folder, name, filter, m_host.window);
    };
    runDialog = [](wxDialog& dialog) { return dialog.ShowModal(); };
    showInfo = [](const wxString& text) { ShowCanvasInfoMessage(text); };
    showError = [this](const wxString& message, const wxString& caption) {
        ShowExportError(m_host.window, message, caption);
    };
    wxWindow* window = m_host.window;
    if (!window)
        return;
    window->Bind(wxEVT_MENU, &ExportController::OnFileExportMinified, this, kCommandExportMinified);
    window->Bind(wxEVT_MENU, &ExportController::OnFileExportXaml, this, kCommandExportXaml);
    window->Bind(wxEVT_MENU, &ExportController::OnFileExportBitmap, this, kCommandExportBitmap);
    window->Bind(wxEVT_MENU, &ExportController::OnFileExportMultipleBitmaps, this, kCommandExportBitmaps);
    // This binds a range: ids from kCommandExportMinified up to and including
    // kCommandExportBitmaps share one enabling handler. An export command whose id falls outside
    // the range would not be greyed out with the others.
    window->Bind(wxEVT_UPDATE_UI, &ExportController::OnUpdateFileExport, this, kCommandExportMinified,
                 kCommandExportBitmaps);
}

// Decides both the menu state and whether PrepareExportDocument goes on. A plain icon needs just
// an element model; a sprite also needs a session of the editor's own kind, an active index inside
// the sprite and an icon that can be edited.
bool ExportController::IsExportableDocument(const qvSvgDocument* document)
{
    if (!document || !document->GetElementModel())
        return false;
    const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    if (!session)
        return true;
    const SpriteEditingSession* sprite = ExportSpriteSession(session.get());
    if (!sprite)
        return false;
    const std::size_t active = sprite->ActiveEntryIndex();
    // The range test comes first so that IsEntryEditable is not asked about an index beyond the
    // entries.
    return active < session->entryCount && session->IsEntryEditable(active);
}

// Fills subject with what is to be exported. For a plain icon that is the live document, which
// subject borrows; for a sprite it is a standalone document owned by subject. The same subject may
// be passed again, but the reset at the top frees the earlier copy, so pointers taken from it must
// not be kept.
bool ExportController::PrepareExportDocument(qvSvgDocument* document, bool xaml, ExportSubject& subject,
                                             wxString* message)
{
    subject = ExportSubject();
    if (message)
        message->clear();
    // Returns with an empty message, unlike the failures below. PrepareOrTell then shows no box,
    // and the bridge calls put a general sentence in its place.
    if (!IsExportableDocument(document))
        return false;
    const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    if (!session) {
        subject.document = document;
        return true;
    }
    // The text is marked for translation but stays in English here, because the bridge replies
    // with it. An empty reason is replaced by a general sentence, so a failure past this point
    // always has text.
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text.empty() ? wxString::FromUTF8(wxTRANSLATE("The icons could not be exported.")) : text;
        return false;
    };
    // The cast result is used without a test because IsExportableDocument has already refused
    // sessions for which it is null.
    const std::size_t active = ExportSpriteSession(session.get())->ActiveEntryIndex();
    // The sprite with the edits still pending in its icons' workspaces.
    std::string reason;
    const std::string effective = session->EffectiveSource(reason);
    if (effective.empty())
        return fail(wxString::FromUTF8(reason));
    swsprite::Source source;
    wxString error;
    // The index came from the session but the entries come from freshly parsed text, so it is
    // checked against the new list before it is used. The list is looked at only after a
    // successful load.
    if (source.Load(wxString::FromUTF8(effective), &error) != swsprite::Source::LoadResult::Loaded ||
        active >= source.Entries().size())
        return fail(error);
    wxString standalone;
    // Turns the one entry into an SVG that stands on its own. The xaml flag is passed through, so
    // a subject prepared for XAML is not interchangeable with one prepared for another format.
    if (!source.ResolveEntryAppearance(active, standalone, &error, xaml))
        return fail(error);
    auto copy = std::make_unique<qvSvgDocument>();
    if (!copy->LoadFromData(standalone, wxString(), false) || !copy->GetElementModel())
        return fail(wxString());
    // The copy has no file behind it. This name is where the save dialogs take their suggested
    // name from.
    copy->SetFileName(SpriteExportFileName(source.Entries()[active]));
    // Ownership moves first and the plain pointer is taken from its new home, so document stays
    // valid exactly as long as standalone does.
    subject.standalone = std::move(copy);
    subject.document = subject.standalone.get();
    subject.sprite = true;
    return true;
}

// A null document, an empty path, a plain icon and a sprite without a file of its own all answer
// false. The sprite's file holds all its icons, and writing one exported icon over it would lose
// the rest.
bool ExportController::IsOpenSpriteFile(const qvSvgDocument* document, const wxString& path)
{
    if (!document || path.empty())
        return false;
    const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    if (!session || session->filePath.empty())
        return false;
    return IsSamePath(WxToPathBytes(session->filePath), WxToPathBytes(path));
}

// English, as the bridge replies with it; the export windows look it up.
wxString ExportController::SpriteTargetMessage()
{
    return wxString::FromUTF8(wxTRANSLATE("Choose a different file to export the selected icon."));
}

// Window-side wrapper of PrepareExportDocument. A false result with an empty message ends quietly,
// which covers a document that cannot be exported in the first place.
bool ExportController::PrepareOrTell(qvSvgDocument* document, bool xaml, ExportSubject& subject)
{
    wxString message;
    if (PrepareExportDocument(document, xaml, subject, &message))
        return true;
    // The reason stays English for the bridge; a marked one is looked up here.
    if (!message.empty())
        showError(wxGetTranslation(message), _("Export Sprite Icons"));
    return false;
}

// True means the export may go on. On false the user has already been told, so callers just
// return.
bool ExportController::ConfirmExportTargetIsNotSprite(const qvSvgDocument* document, const wxString& path)
{
    if (!IsOpenSpriteFile(document, path))
        return true;
    showError(wxGetTranslation(SpriteTargetMessage()), _("Export Sprite Icons"));
    return false;
}

void ExportController::OnUpdateFileExport(wxUpdateUIEvent& event)
{
    event.Enable(IsExportableDocument(m_host.activeDocument()));
}

void ExportController::OnFileExportMinified(wxCommandEvent&) { ExportText(false); }

void ExportController::OnFileExportXaml(wxCommandEvent&) { ExportText(true); }

// Prepares the subject twice: once before the chooser, to fail early and to suggest a name, and
// again afterwards, so the file is made from the state at the moment of saving.
void ExportController::ExportText(bool xaml)
{
    qvSvgDocument* const document = m_host.activeDocument();
    ExportSubject subject;
    if (!PrepareOrTell(document, xaml, subject))
        return;
    const wxString title = xaml ? _("Export XAML") : _("Export Minified SVG");
    const wxString filter = xaml ? wxS("XAML files (*.xaml)|*.xaml") : wxS("SVG files (*.svg)|*.svg");
    // A sprite icon suggests its own name without the extension, "home" for "home.svg"; a plain
    // icon leaves the name field empty.
    const wxString name = subject.sprite ? ExportNameOf(subject.document->GetFileName()) : wxString();
    const wxString path = chooseSavePath(title, DocumentFolders().saveAs, name, filter);
    if (path.empty())
        return;
    // The chooser runs the event loop: the document may have gone, and the
    // sprite may have changed.
    if (m_host.activeDocument() != document || !ConfirmExportTargetIsNotSprite(document, path) ||
        !PrepareOrTell(document, xaml, subject))
        return;
    // The folder is remembered before the write is tried, so it is kept even when the write then
    // fails.
    DocumentFolders().saveAs = ExportFolderOf(path);
    SaveLastFolders();
    wxString text;
    if (xaml) {
        text = DocumentCodeText(subject.document, SourceCodeFormat::Xaml, true) + wxS("\n");
    } else {
        text = subject.document->GetCleanSvgText();
        // Pairs go first. Removing "\n" first would turn each "\r\n" into a lone "\r", which the
        // pair replacement could then no longer find.
        text.Replace(wxS("\r\n"), wxString());
        text.Replace(wxS("\n"), wxString());
    }
    bool opened = false;
    wxString reason;
    // No message is asked for; the headline below is chosen from opened so that it can be
    // translated, and the reason is appended as the system gave it.
    if (!WriteUtf8TextFile(path, text, nullptr, &opened, &reason)) {
        // Which step failed and why: a folder without write access reads
        // differently from a disk that filled up halfway.
        const wxString headline = opened ? _("Quorvel Shapewright failed while writing the file:\n")
                                         : _("Quorvel Shapewright failed to open file for writing:\n");
        showError(headline + path + (reason.empty() ? wxString() : wxS("\n\n") + reason), _("Writing Error"));
        return;
    }
    showInfo(_("Export Successful"));
}

// Runs in three stages on the window's thread: size and format, then the path, then a model copy
// given to a worker. Both dialogs run the event loop, so the document is checked again after each
// of them.
void ExportController::OnFileExportBitmap(wxCommandEvent&)
{
    qvSvgDocument* const document = m_host.activeDocument();
    ExportSubject subject;
    if (!PrepareOrTell(document, false, subject))
        return;
    const double nativeWidth = subject.document->GetWidth();
    const double nativeHeight = subject.document->GetHeight();
    int format = 0;
    double width = 0;
    double height = 0;
    {
        ExportBitmapDialog dialog(m_host.window);
        CentreDialogOnParentDisplay(&dialog);
        dialog.referenceWidth = static_cast<float>(nativeWidth);
        dialog.referenceHeight = static_cast<float>(nativeHeight);
        // A height of zero gives a ratio of 0 instead of a division by zero.
        dialog.aspectRatio = nativeHeight != 0 ? static_cast<float>(nativeWidth / nativeHeight) : 0.f;
        dialog.GetPercentField()->SetValue(m_bitmapPercent);
        // The fields open at the percentage used last: an icon 24 wide with 200 remembered shows
        // 48.
        dialog.GetWidthField()->SetValue(nativeWidth * m_bitmapPercent / 100.0);
        dialog.GetHeightField()->SetValue(nativeHeight * m_bitmapPercent / 100.0);
        dialog.GetFormatChoice()->SetSelection(m_bitmapFormat);
        if (runDialog(dialog) != wxID_OK)
            return;
        // GetSelection gives -1 when nothing is selected. Raising it to 0 picks the first format,
        // since the value is used below as an index into the format table.
        format = std::max(0, dialog.GetFormatChoice()->GetSelection());
        width = dialog.GetWidthField()->GetValue();
        height = dialog.GetHeightField()->GetValue();
    }
    // Format and percentage are kept before a path is chosen, so cancelling the file dialog does
    // not lose them. The percentage is taken from the width alone: 36 on an icon 24 wide is
    // remembered as 150.
    m_bitmapFormat = format;
    // A document without width leaves the percentage as it was.
    if (nativeWidth > 0)
        m_bitmapPercent = width / nativeWidth * 100.0;
    if (m_host.activeDocument() != document || !IsExportableDocument(document))
        return;
    const BitmapExportFormat& row = BitmapExportFormats()[static_cast<std::size_t>(format)];
    const wxString title = _("Export to") + wxS(" ") + row.name + wxS(" ") + _("Bitmap Image...");
    wxString folder = LastExportFolder();
    // A lone tilde counts as no folder, since the file dialog would take it literally; the chooser
    // then falls back to the icon's own folder.
    if (folder == wxS("~"))
        folder = wxString();
    // Before any bitmap export of this run, the chooser starts beside the
    // icon rather than in whatever folder the program was started from.
    if (folder.empty() && !document->GetFilePath().empty())
        folder = ExportFolderOf(document->GetFilePath());
    const wxString path = chooseSavePath(title, folder, ExportNameOf(subject.document->GetFileName()), row.filter);
    if (path.empty())
        return;
    LastExportFolder() = ExportFolderOf(path);
    if (m_host.activeDocument() != document || !ConfirmExportTargetIsNotSprite(document, path) ||
        !PrepareOrTell(document, false, subject))
        return;
    const BitmapSetOutput output = CurrentBitmapSetOutput(m_host.store);
    BitmapExportOptions options;
    options.format = format;
    // The cast drops the fraction, so 48.9 becomes 48 pixels.
    options.width = static_cast<std::int32_t>(width);
    options.height = static_cast<std::int32_t>(height);
    options.backgroundColour = output.background;
    options.transparencyColour = output.transparency;
    options.matteColour = output.matte;
    options.bmp24Threshold = output.bmp24Threshold;
    // This command does not load the multi-bitmap settings, so the stored quality is read directly
    // and the in-memory value serves as the fallback.
    options.jpegQuality = static_cast<int>(ReadExportLong(m_host.store, kJpegQualityKey, ExportJpegQuality()));
    options.bmpResolution = output.ppi;
    options.bmpV4Header = output.bmpV4Header;
    // The worker draws its own copy, which takes the icon's own colour for
    // currentColor; the window's model keeps the colour it shows.
    std::unique_ptr<wxlunasvg::Document> copy;
    {
        // The colour applies while this scope object lives, so the copy has to be taken inside the
        // block. Moving the copy below it would carry the window's colour into the bitmap.
        const swsvg::ExportColourScope colour(*subject.document);
        copy = swsvg::CopyDocumentModel(*subject.document->GetElementModel());
    }
    StartBitmapJob(std::move(copy), options, path);
}

// One export under way on a worker of the controller. The worker fills in
// its answer before it hands the job back; the window's thread reads it
// after joining.
struct ExportController::BitmapJob {
    std::thread worker;
    // Called by FinishBitmapJob after the worker is joined. Jobs that Shutdown collects are
    // dropped without it.
    std::function<void()> finish;
    // Null for a job without a wait box. It belongs to the window's thread, so the worker must not
    // touch it.
    std::unique_ptr<wxBusyInfo> busy;
};

// Shared by the controller and its workers: a worker hands its job back only
// while the controller takes it, which Shutdown ends under the lock.
struct ExportController::BitmapJobMailbox {
    // Guards owner between a worker that is posting its job and Shutdown.
    std::mutex mutex;
    // Null once the controller stops taking jobs. Workers hold the mailbox through a shared
    // pointer, so this stays readable after the controller has let go of it.
    ExportController* owner = nullptr;
};

// The bitmap options as a worker takes them: plain values only, since the
// toolkit's colours share their data without a lock.
struct ExportController::PreparedImageExport::Plain {
    // Colours travel in the packed form of PackExportColour, and the constructor relies on the
    // zero defaults.
    std::int32_t format = 0, width = 0, height = 0, bmp24Threshold = 0, jpegQuality = 0, bmpResolution = 0;
    bool bmpV4Header = false;
    std::uint32_t background = 0, transparency = 0, matte = 0;

    // The values are matched to the fields by position. Most share an integer type, so reordering
    // the fields without reordering this list would still compile and quietly swap values.
    static Plain Of(const BitmapExportOptions& options)
    {
        return {options.format,        options.width,       options.height,
                options.bmp24Threshold, options.jpegQuality, options.bmpResolution,
                options.bmpV4Header,   PackExportColour(options.backgroundColour),
                PackExportColour(options.transparencyColour), PackExportColour(options.matteColour)};
    }
    // Builds fresh colour objects on the calling thread, so none of their data is shared with
    // colours the window uses. A new option has to be added to the fields, to Of and here.
    BitmapExportOptions Options() const
    {
        BitmapExportOptions options;
        options.format = format;
        options.width = width;
        options.height = height;
        options.backgroundColour = UnpackExportColour(background);
        options.transparencyColour = UnpackExportColour(transparency);
        options.matteColour = UnpackExportColour(matte);
        options.bmp24Threshold = bmp24Threshold;
        options.jpegQuality = jpegQuality;
        options.bmpResolution = bmpResolution;
        options.bmpV4Header = bmpV4Header;
        return options;
    }
};

// The options exist from the start, so Run can read them without a test; an ICO job leaves them at
// their zeros.
ExportController::PreparedImageExport::PreparedImageExport() : m_options(std::make_unique<Plain>()) {}

// Defined after Plain because the unique_ptr to it needs the complete type in order to delete it.
ExportController::PreparedImageExport::~PreparedImageExport() = default;

// Works on the job's own fields and touches neither the controller nor the window. It is good for
// one call: the model is released at the end, and a second call would have nothing to draw.
void ExportController::PreparedImageExport::Run()
{
    if (m_beforeRender)
        m_beforeRender();
    // The copy is laid out here, not on the window's thread.
    if (m_model)
        m_model->updateLayout();
    wxString message;
    const wxString path(m_path);
    // An ICO job uses its list of sizes and ignores the options; a bitmap job does the opposite.
    m_written = m_ico ? ExportIcoFile(m_model.get(), m_icoSizes, path, message)
                      : RenderSvgToPngFile(m_model.get(), m_options->Options(), path, message);
    // Kept as a plain UTF-8 string, so whoever collects the result builds a toolkit string of its
    // own.
    m_message = message.utf8_string();
    // A large copy is freed by the thread that drew it.
    m_model.reset();
}

// Runs work on a new thread and later finish on the window's thread. work must not reach for
// controller or window state; what it learns travels to finish through an object both closures
// share.
void ExportController::StartWorkerJob(std::function<void()> work, std::function<void()> finish,
                                      std::unique_ptr<wxBusyInfo> busy)
{
    // Made with the first job, so a controller that never exports a bitmap from the menu has
    // nothing to cut off at shutdown.
    if (!m_bitmapMailbox) {
        m_bitmapMailbox = std::make_shared<BitmapJobMailbox>();
        m_bitmapMailbox->owner = this;
    }
    auto job = std::make_unique<BitmapJob>();
    // The raw pointer identifies the job. It stays valid while the list grows because the list
    // holds owning pointers, not the jobs themselves.
    BitmapJob* const handle = job.get();
    handle->finish = std::move(finish);
    handle->busy = std::move(busy);
    // Listed before the thread starts, so that FinishBitmapJob can find the job however quickly
    // the worker ends.
    m_bitmapJobs.push_back(std::move(job));
    // The thread holds its own reference to the mailbox, so the mutex it locks at the end outlives
    // the controller's reference. The lambda is mutable because it clears work before handing
    // back.
    handle->worker = std::thread([mailbox = m_bitmapMailbox, handle, work = std::move(work),
                                  before = beforeBitmapRender]() mutable {
        if (before)
            before();
        work();
        // What the work holds (the icon's copy) goes here, not on the
        // window's thread.
        work = nullptr;
        // Held across both the test and the post, so Shutdown cannot clear owner in between.
        // Drawing is finished by now, so the window's thread never waits here for a rendering.
        std::lock_guard<std::mutex> lock(mailbox->mutex);
        if (mailbox->owner && wxTheApp)
            wxTheApp->CallAfter([mailbox, handle] {
                // Tested again because Shutdown may run after the call was queued and before it is
                // delivered. The handle is passed on without being read, as the job may be gone by
                // then.
                if (ExportController* owner = mailbox->owner)
                    owner->FinishBitmapJob(handle);
            });
    });
}

// Takes over the model. Nothing of the result is returned: success and failure are shown by the
// finish closure once the worker is done.
void ExportController::StartBitmapJob(std::unique_ptr<wxlunasvg::Document> model, const BitmapExportOptions& options,
                                      const wxString& path)
{
    struct Outcome {
        bool written = false;
        std::string message;
    };
    auto outcome = std::make_shared<Outcome>();
    // std::function needs closures that can be copied, and a unique_ptr cannot be. Wrapping it in
    // a shared_ptr lets the closure be copied while the model keeps a single owner.
    auto held = std::make_shared<std::unique_ptr<wxlunasvg::Document>>(std::move(model));
    StartWorkerJob(
        [outcome, held, plain = PreparedImageExport::Plain::Of(options), target = path.utf8_string()] {
            // Moved into a local, so the model is freed on the worker as soon as the drawing ends.
            std::unique_ptr<wxlunasvg::Document> model = std::move(*held);
            wxString message;
            if (model)
                model->updateLayout();
            outcome->written = RenderSvgToPngFile(model.get(), plain.Options(), wxString::FromUTF8(target), message);
            outcome->message = message.utf8_string();
        },
        [this, outcome] {
            // Outcome needs no lock: the worker fills it in, and this reads it after the join in
            // FinishBitmapJob.
            if (outcome->written) {
                showInfo(_("Export Successful"));
                return;
            }
            showError(_("Quorvel Shapewright was unable to export the requested bitmap file:\n") +
                          wxString::FromUTF8(outcome->message),
                      _("Unable To Export"));
        },
        nullptr);
}

// Called through the event queue on the window's thread. The pointer is only compared with the
// listed jobs, so one that is no longer listed does nothing.
void ExportController::FinishBitmapJob(BitmapJob* job)
{
    const auto found = std::find_if(m_bitmapJobs.begin(), m_bitmapJobs.end(),
                                    [job](const std::unique_ptr<BitmapJob>& held) { return held.get() == job; });
    if (found == m_bitmapJobs.end())
        return;
    // Taken off the list before finish runs. finish may show a modal box whose event loop delivers
    // another finished job, and that would alter the list while it was in use.
    std::unique_ptr<BitmapJob> done = std::move(*found);
    m_bitmapJobs.erase(found);
    // The worker handed the job back as its last step.
    if (done->worker.joinable())
        done->worker.join();
    // The wait box goes away before finish, so it does not stay on screen beside the result
    // message.
    done->busy.reset();
    if (done->finish)
        done->finish();
}

// Waits for running exports and discards their messages; files they were writing are still
// completed. It can be called again, since the mailbox is then null and the list empty, which is
// why the destructor can call it regardless.
void ExportController::Shutdown()
{
    if (m_bitmapMailbox) {
        // The lock covers just this assignment. Held during the joins below, it would deadlock,
        // because a worker needs the same mutex for its last step.
        std::lock_guard<std::mutex> lock(m_bitmapMailbox->mutex);
        m_bitmapMailbox->owner = nullptr;
    }
    m_bitmapMailbox.reset();
    for (const std::unique_ptr<BitmapJob>& job : m_bitmapJobs) {
        if (job->worker.joinable())
            job->worker.join();
        job->busy.reset();
    }
    m_bitmapJobs.clear();
}

// The workers must be joined before the members go: destroying a std::thread that is still
// joinable ends the program.
ExportController::~ExportController() { Shutdown(); }

void ExportController::OnFileExportMultipleBitmaps(wxCommandEvent&)
{
    qvSvgDocument* const document = m_host.activeDocument();
    ExportSubject subject;
    if (!PrepareOrTell(document, false, subject))
        return;
    // Loaded on every run before the window opens. The choices then travel through the shared
    // switches, are stored after OK and are read back by CurrentBitmapSetChoice.
    LoadMultiBitmapExportSettings(m_host.store);
    wxString folder;
    wxString base;
    {
        qvDlgExportToBitmap dialog(m_host.window, _("Export Icon to Multiple Bitmaps"), LastExportFolder(),
                                   ExportNameOf(subject.document->GetFileName()), wxDD_DEFAULT_STYLE, wxDefaultPosition,
                                   wxDefaultSize, wxS("wxDirCtrl"));
        if (runDialog(dialog) != wxID_OK)
            return;
        folder = ExportRightTrimmed(dialog.GetPath());
        base = ExportRightTrimmed(dialog.GetBaseFilename());
    }
    LastExportFolder() = folder;
    StoreMultiBitmapExportSettings(m_host.store);
    // The window ran the event loop, so the subject is rebuilt from the document as it is now, and
    // the command stops if another document became active.
    if (m_host.activeDocument() != document || !PrepareOrTell(document, false, subject))
        return;
    // None of the files may be the open sprite: the run writes nothing then.
    const int plannedSize = static_cast<int>(std::max(subject.document->GetWidth(), subject.document->GetHeight()));
    // All paths are checked before the first file is written, and the first hit ends the command,
    // so there is one message and no half-finished set.
    for (const wxString& planned : PlannedBitmapSetFiles(folder, base, CurrentBitmapSetChoice(), plannedSize))
        if (!ConfirmExportTargetIsNotSprite(document, planned))
            return;
    const double width = subject.document->GetWidth();
    const double height = subject.document->GetHeight();
    const int nativeSize = static_cast<int>(std::max(width, height));
    const bool keepProportions = subject.sprite;
    const BitmapSetChoice choice = CurrentBitmapSetChoice();
    const BitmapSetOutput output = CurrentBitmapSetOutput(m_host.store);
    // The worker takes plain values only (see Plain above).
    struct PlainOutput {
        std::uint32_t background, transparency, matte;
        int bmp24Threshold, jpegQuality, ppi;
        bool bmpV4Header;
    } plainOutput{PackExportColour(output.background), PackExportColour(output.transparency),
                  PackExportColour(output.matte), output.bmp24Threshold, output.jpegQuality, output.ppi,
                  output.bmpV4Header};
    // The worker draws its own copy, which takes the icon's own colour for
    // currentColor; the window's model keeps the colour it shows.
    auto held = std::make_shared<std::unique_ptr<wxlunasvg::Document>>();
    {
        const swsvg::ExportColourScope colour(*subject.document);
        *held = swsvg::CopyDocumentModel(*subject.document->GetElementModel());
    }
    // Tells the finish closure how far the worker got: no picture, a picture refused for its
    // strokes, or files written with a report of the failures.
    struct Outcome {
        BitmapSetReport report;
        bool rendered = false;
        bool overBudget = false;
        bool ok = false;
    };
    auto outcome = std::make_shared<Outcome>();
    // Created here on the window's thread and handed to the job, which keeps it on screen until
    // FinishBitmapJob or Shutdown removes it.
    auto busy = std::make_unique<wxBusyInfo>(wxBusyInfoFlags()
                                                 .Parent(m_host.window)
                                                 .Text(_("Exporting to Bitmaps, Please wait..."))
                                                 .Background(*wxWHITE)
                                                 .Foreground(wxColour(0, 115, 200)));
    StartWorkerJob(
        [held, outcome, width, height, nativeSize, keepProportions, choice, plainOutput,
         folder = folder.utf8_string(), base = base.utf8_string()] {
            std::unique_ptr<wxlunasvg::Document> model = std::move(*held);
            if (model)
                model->updateLayout();
            // A sprite icon keeps its proportions, centred on the square; a
            // plain icon is stretched to it.
            const wxImage master =
                RenderBitmapSetMaster(model.get(), width, height, keepProportions, &outcome->overBudget);
            // Both flags are settled before any file is touched, so a refused or failed picture
            // leaves the folder as it was. The files are all made from this single master image.
            outcome->rendered = master.IsOk();
            if (!outcome->rendered || outcome->overBudget)
                return;
            BitmapSetOutput output;
            output.background = UnpackExportColour(plainOutput.background);
            output.transparency = UnpackExportColour(plainOutput.transparency);
            output.matte = UnpackExportColour(plainOutput.matte);
            output.bmp24Threshold = plainOutput.bmp24Threshold;
            output.jpegQuality = plainOutput.jpegQuality;
            output.ppi = plainOutput.ppi;
            output.bmpV4Header = plainOutput.bmpV4Header;
            outcome->ok = ExportBitmapSet(folder, base, master, nativeSize, choice, output, outcome->report);
        },
        [this, outcome] {
            // Tested first, because a refused picture may still count as rendered.
            if (outcome->overBudget) {
                // Nothing is written from a picture that would leave strokes out.
                showError(_("The drawing's strokes exceed the safe rendering budget (too many joins for their "
                            "width). Simplify the paths; nothing was written."),
                          _("Unable To Export"));
                return;
            }
            if (!outcome->rendered)
                return;
            if (outcome->ok) {
                showInfo(_("Export Successful"));
                return;
            }
            // One box for every format that failed; the others were written.
            wxString text = _("These bitmap formats could not be exported:");
            for (const BitmapSetFailure& failure : outcome->report.failed)
                text += wxS("\n") + ShownBitmapSetFailure(failure);
            showError(text, _("Unable To Export"));
        },
        std::move(busy));
}

// Prepares and runs in one go on the calling thread, so it returns when the file is written or has
// failed. Use PrepareIcoExportFromMcp and Run separately to draw on another thread.
bool ExportController::ExportIcoFromMcp(const wxString& path, const std::vector<std::int32_t>& sizes,
                                        wxString* message)
{
    const std::shared_ptr<PreparedImageExport> job = PrepareIcoExportFromMcp(path, sizes, message);
    if (!job)
        return false;
    job->Run();
    if (!job->Written() && message)
        *message = wxString::FromUTF8(job->Message());
    return job->Written();
}

// The checks go from cheap to costly: path, document, clashes with open files, and only then the
// subject and the model copy. Null means refused, with the reason in message. The returned job
// holds its own copy of the drawing, so later edits do not change the result.
std::shared_ptr<ExportController::PreparedImageExport> ExportController::PrepareIcoExportFromMcp(
    const wxString& path, const std::vector<std::int32_t>& sizes, wxString* message)
{
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text;
        return std::shared_ptr<PreparedImageExport>();
    };
    if (path.empty())
        return fail(wxS("Missing file path."));
    if (!path.StartsWith(wxS("/")))
        return fail(BridgeAbsolutePathMessage());
    // The extension is compared in lower case, so "/tmp/Icon.ICO" is accepted. A null character is
    // refused because file functions that take C strings would stop at it and use a shorter path.
    if (path.find(wxUniChar(0)) != wxString::npos || !ExportLowerAscii(path).EndsWith(wxS(".ico")) ||
        ExportNameOf(path).empty())
        return fail(wxS("ICO export requires an absolute native path ending in .ico."));
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return fail(wxS("No document loaded."));
    if (IsOpenSpriteFile(document, path))
        return fail(SpriteTargetMessage());
    // A document that was never saved has no path and cannot clash.
    if (!document->GetFilePath().empty() && IsSamePath(WxToPathBytes(document->GetFilePath()), WxToPathBytes(path)))
        return fail(wxS("ICO export cannot replace the current source document."));
    ExportSubject subject;
    wxString error;
    if (!PrepareExportDocument(document, false, subject, &error))
        return fail(error.empty() ? wxString::FromUTF8(wxTRANSLATE("The icons could not be exported.")) : error);
    std::shared_ptr<PreparedImageExport> job(new PreparedImageExport);
    {
        const swsvg::ExportColourScope colour(*subject.document);
        job->m_model = swsvg::CopyDocumentModel(*subject.document->GetElementModel());
    }
    job->m_ico = true;
    job->m_icoSizes = sizes;
    job->m_path = path.ToStdWstring();
    job->m_beforeRender = beforeBitmapRender;
    return job;
}

namespace {

// An exact, case-sensitive comparison, which is why format names are lower-cased before they get
// here.
bool AnyExportKind(const wxString& kind, std::initializer_list<const wchar_t*> names)
{
    for (const wchar_t* name : names)
        if (kind == name)
            return true;
    return false;
}

// Guards MakeExportText, whose last branch takes any name left over as SwiftUI. A name added here
// without a branch of its own there would produce SwiftUI text instead of an error.
bool IsExportTextKind(const wxString& kind)
{
    return AnyExportKind(kind, {L"svg", L"svg_minified", L"svg-minified", L"svgminified", L"minifiedsvg", L"xaml",
                                L"vue_ts", L"vue-ts", L"vuets", L"wpf_geometry", L"wpf-geometry", L"wpfgeometry",
                                L"vector_drawable", L"vector-drawable", L"vectordrawable", L"swift_ui", L"swift-ui",
                                L"swiftui"});
}

// The text of one export format (a name IsExportTextKind takes) as UTF-8.
std::string MakeExportText(qvSvgDocument* document, const wxString& kind, bool includeComment)
{
    // The document must have an element model, as this reads it without a test; the Prepare step
    // has checked that. The root itself may be absent.
    const bool hasRoot = document->GetElementModel()->rootElement() != nullptr;
    const int precision = CurrentSettings().decimalPrecisionMinify;
    wxString content;
    if (kind == wxS("svg")) {
        content = document->GetSvgText(nullptr, includeComment);
        // Follows the user's setting for indented code, so the same icon can give differently laid
        // out SVG text on two machines.
        if (CurrentSettings().svgCodeIndent)
            content = FormatXmlIndented(content);
    } else if (AnyExportKind(kind, {L"svg_minified", L"svg-minified", L"svgminified", L"minifiedsvg"})) {
        content = document->GetCleanSvgText();
    } else if (kind == wxS("xaml")) {
        content = DocumentCodeText(document, SourceCodeFormat::Xaml, includeComment) + wxS("\n");
    } else if (AnyExportKind(kind, {L"vue_ts", L"vue-ts", L"vuets"})) {
        return swsvg::MakeVueTsSource(ToUtf8(document->GetCleanSvgText()), ToUtf8(CodeIconName(*document)));
    } else if (AnyExportKind(kind, {L"wpf_geometry", L"wpf-geometry", L"wpfgeometry"})) {
        content = DocumentCodeText(document, SourceCodeFormat::WpfGeometry) + wxS("\n");
    } else if (AnyExportKind(kind, {L"vector_drawable", L"vector-drawable", L"vectordrawable"})) {
        // Without a root element the text is empty, and an empty file is written.
        content = hasRoot ? DocumentCodeText(document, SourceCodeFormat::VectorDrawable) : wxString();
    } else {
        // The one format that is given the precision here; the others are made without it.
        return swsvg::GetSwiftUIShapeText(document->GetElementModel(), precision);
    }
    return ToUtf8(content);
}

}  // namespace

ExportController::PreparedTextExport::PreparedTextExport() = default;

ExportController::PreparedTextExport::~PreparedTextExport() = default;

// Starts from one of two states: a document copy, from which the text is made now, or text already
// made while preparing. Either way the job is used up afterwards, with its copy and its text
// released.
void ExportController::PreparedTextExport::Run()
{
    if (m_document) {
        // The copy is laid out here, not on the window's thread; the SVG
        // writer alone does not need it.
        const wxString kind(m_kind);
        if (kind != wxS("svg"))
            m_document->GetElementModel()->updateLayout();
        m_text = MakeExportText(m_document.get(), kind, m_includeComment);
        // A large copy is freed by the thread that used it.
        m_document.reset();
    }
    wxString message;
    m_written = WriteUtf8TextFile(wxString(m_path), FromUtf8(m_text), &message);
    m_message = message.utf8_string();
    // Swapping with an empty string gives the memory back at once; clear() may keep the capacity
    // for as long as the job lives.
    std::string().swap(m_text);
}

// Does everything that needs the open document, so that Run can go on without it. The caller then
// runs the job and, for the folder and the message, passes it to FinishDocumentExportFromMcp.
std::shared_ptr<ExportController::PreparedTextExport> ExportController::PrepareDocumentExportFromMcp(
    const wxString& format, const wxString& path, bool includeComment, wxString* message)
{
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text;
        return std::shared_ptr<PreparedTextExport>();
    };
    if (path.empty())
        return fail(wxS("Missing file path."));
    if (!path.StartsWith(wxS("/")) || path.find(wxUniChar(0)) != wxString::npos)
        return fail(BridgeAbsolutePathMessage());
    qvSvgDocument* const active = m_host.activeDocument();
    if (!active || !active->GetElementModel())
        return fail(wxS("No document loaded."));
    // Before any text is built: a sprite icon's text is made from the whole
    // sprite, and the sprite's own file is refused whatever the format.
    if (IsOpenSpriteFile(active, path))
        return fail(SpriteTargetMessage());
    ExportSubject subject;
    wxString prepareError;
    // Lower-cased once, so "XAML" and "xaml" are the same format both for the subject and for the
    // text.
    const wxString kind = ExportLowerAscii(format);
    if (!PrepareExportDocument(active, kind == wxS("xaml"), subject, &prepareError))
        return fail(prepareError.empty() ? wxString::FromUTF8(wxTRANSLATE("The icons could not be exported."))
                                         : prepareError);
    if (!IsExportTextKind(kind))
        return fail(wxS("Unsupported export format."));
    // The open icon's own file is never replaced by an export: the editor
    // would hold a document whose file no longer matches it.
    if (!active->GetFilePath().empty() && IsSamePath(WxToPathBytes(active->GetFilePath()), WxToPathBytes(path)))
        return fail(wxS("Export cannot replace the current source document."));
    std::shared_ptr<PreparedTextExport> job(new PreparedTextExport);
    job->m_kind = kind.ToStdWstring();
    job->m_includeComment = includeComment;
    job->m_path = path.ToStdWstring();
    // A sprite's icon is a document of its own already; a plain icon is
    // copied. Where no copy can be made the text is made here.
    job->m_document = subject.sprite ? std::move(subject.standalone) : subject.document->CopyForSaveText();
    // The live document is read here, before the caller goes on, so the text still matches the
    // moment of the request.
    if (!job->m_document)
        job->m_text = MakeExportText(subject.document, kind, includeComment);
    return job;
}

// Belongs on the window's thread, since it changes the shared folders and shows a message. A
// failed job changes nothing; its reason stays in the job for the caller to report.
void ExportController::FinishDocumentExportFromMcp(const PreparedTextExport& job)
{
    if (!job.Written())
        return;
    DocumentFolders().saveAs = ExportFolderOf(wxString(job.m_path));
    SaveLastFolders();
    showInfo(_("Export Successful"));
}

// The whole sequence on one thread: prepare, run, finish. A refusal while preparing has already
// filled message, so it is replaced only when the run itself fails.
bool ExportController::ExportDocumentFromMcp(const wxString& format, const wxString& path, bool includeComment,
                                             wxString* message)
{
    const std::shared_ptr<PreparedTextExport> job = PrepareDocumentExportFromMcp(format, path, includeComment, message);
    if (!job)
        return false;
    job->Run();
    if (!job->Written()) {
        if (message)
            *message = wxString::FromUTF8(job->Message());
        return false;
    }
    FinishDocumentExportFromMcp(*job);
    return true;
}

// Writes on the calling thread and shows no message; the result and the reason go back to the
// caller.
bool ExportController::ExportBitmapFromMcp(const BitmapExportOptions& options, const wxString& path,
                                           wxString* message)
{
    const std::shared_ptr<PreparedImageExport> job = PrepareBitmapExportFromMcp(options, path, message);
    if (!job)
        return false;
    job->Run();
    if (!job->Written() && message)
        *message = wxString::FromUTF8(job->Message());
    return job->Written();
}

// An empty path needs no check of its own: it does not start with "/" and gets the absolute-path
// message. Unlike the ICO variant, this does not check the extension, since the options decide the
// format.
std::shared_ptr<ExportController::PreparedImageExport> ExportController::PrepareBitmapExportFromMcp(
    const BitmapExportOptions& options, const wxString& path, wxString* message)
{
    auto fail = [message](const wxString& text) {
        if (message)
            *message = text;
        return std::shared_ptr<PreparedImageExport>();
    };
    if (!path.StartsWith(wxS("/")) || path.find(wxUniChar(0)) != wxString::npos)
        return fail(BridgeAbsolutePathMessage());
    qvSvgDocument* document = m_host.activeDocument();
    if (!document || !document->GetElementModel())
        return fail(wxS("No document loaded."));
    if (IsOpenSpriteFile(document, path))
        return fail(SpriteTargetMessage());
    if (!document->GetFilePath().empty() && IsSamePath(WxToPathBytes(document->GetFilePath()), WxToPathBytes(path)))
        return fail(wxS("Export cannot replace the current source document."));
    ExportSubject subject;
    wxString error;
    // A document that cannot be exported leaves error empty, and the general sentence stands in so
    // that the bridge always has a reason to report.
    if (!PrepareExportDocument(document, false, subject, &error))
        return fail(error.empty() ? wxString::FromUTF8(wxTRANSLATE("The icons could not be exported.")) : error);
    std::shared_ptr<PreparedImageExport> job(new PreparedImageExport);
    {
        // Copied on the calling thread while the colour scope is active; layout is left to Run
        // because it can be slow on a large drawing.
        const swsvg::ExportColourScope colour(*subject.document);
        job->m_model = swsvg::CopyDocumentModel(*subject.document->GetElementModel());
    }
    *job->m_options = PreparedImageExport::Plain::Of(options);
    job->m_path = path.ToStdWstring();
    job->m_beforeRender = beforeBitmapRender;
    return job;
}

// Format, width and height keep the defaults of BitmapExportOptions, so the caller has to set them
// for its export. The colours come from the general settings, whereas the menu commands use the
// flat export colours.
BitmapExportOptions ExportController::StoredBitmapExportDefaults() const
{
    const Settings& settings = CurrentSettings();
    // Three channels give an opaque colour, as alpha is not passed.
    auto colour = [](const SettingColour& c) { return wxColour(c.red, c.green, c.blue); };
    BitmapExportOptions options;
    options.backgroundColour = colour(settings.bitmap24BackgroundColour);
    options.transparencyColour = colour(settings.bitmap24TransparencyColour);
    options.matteColour = colour(settings.bitmap24MatteColour);
    options.bmp24Threshold = static_cast<std::int32_t>(ReadExportLong(m_host.store, "Options/Image/Bmp24bppThreshold", 64));
    // The quality the multi-bitmap export keeps, read here rather than
    // waiting for that command to load it: before it ran, the value in
    // memory would be no quality at all.
    options.jpegQuality = static_cast<std::int32_t>(ReadExportLong(m_host.store, kJpegQualityKey, kDefaultJpegQuality));
    options.bmpResolution = settings.defaultSaveBitmapPpi;
    options.bmpV4Header = ReadExportBool(m_host.store, "Options/Image/BmpSaveHeaderV4", false);
    return options;
}

}  // namespace sw
