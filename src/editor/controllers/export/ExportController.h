// The File menu's exports of the open icon (minified SVG, XAML, one bitmap,
// a family of bitmaps with ICO and ICNS) and the bridge's export entries;
// for an icon of an open sprite they write that icon alone and never the
// sprite's own file. Every file is written whole to a temporary file beside
// the target and moved over it, so a failed export leaves an existing file
// as it was.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "common/raster/ui/BitmapSetExport.h"

class qvSvgDocument;
class wxBusyInfo;
class wxCommandEvent;
class wxConfigBase;
class wxDialog;
class wxUpdateUIEvent;
class wxWindow;
namespace wxlunasvg {
class Document;
}

namespace sw {

struct BitmapExportOptions;

// Writes the text as UTF-8 without byte-order mark or line-end conversion,
// atomically. False with "Unable to open file for writing." when no file
// could be opened there for writing (the folder is missing or takes no new
// file, the destination is no regular file or is read-only), "Failed while
// writing file." otherwise; `opened` tells the two apart and `reason` says
// what the system answered.
bool WriteUtf8TextFile(const wxString& path, const wxString& text, wxString* message, bool* opened = nullptr,
                      wxString* reason = nullptr);

// The POSIX reading of the bridge's path rule: an absolute path starts with
// "/"; "~/" and relative paths are refused with this text.
wxString BridgeAbsolutePathMessage();

// The multi-bitmap export's stored choices, read from and written to the
// settings store under Options/Export/.
void LoadMultiBitmapExportSettings(wxConfigBase* store);
void StoreMultiBitmapExportSettings(wxConfigBase* store);
// The dialog's shared values as the bitmap-set engine takes them.
BitmapSetChoice CurrentBitmapSetChoice();

class ExportController {
public:
    struct Host {
        std::function<qvSvgDocument*()> activeDocument;
        // Parent of the dialogs and boxes.
        wxWindow* window = nullptr;
        // Null keeps the stored choices for the run only.
        wxConfigBase* store = nullptr;
    };

    // Binds the four export commands and their enabling on `host.window`.
    explicit ExportController(Host host);
    // Waits for the bitmap exports still running (see Shutdown).
    ~ExportController();
    ExportController(const ExportController&) = delete;
    ExportController& operator=(const ExportController&) = delete;

    void OnFileExportMinified(wxCommandEvent& event);
    void OnFileExportXaml(wxCommandEvent& event);
    void OnFileExportBitmap(wxCommandEvent& event);
    void OnFileExportMultipleBitmaps(wxCommandEvent& event);
    void OnUpdateFileExport(wxUpdateUIEvent& event);

    // A plain icon with its element model, or the active icon of an open
    // sprite when that icon is not protected.
    static bool IsExportableDocument(const qvSvgDocument* document);

    // What an export writes: the icon itself, or for an icon of an open
    // sprite a standalone copy of the sprite's active icon, made from the
    // sprite with its pending edits (moved to the origin for XAML), named
    // after the icon.
    struct ExportSubject {
        qvSvgDocument* document = nullptr;
        std::unique_ptr<qvSvgDocument> standalone;
        bool sprite = false;
    };
    // False with the reason in `message` (empty when the document is not
    // exportable at all: nothing is to be said then).
    static bool PrepareExportDocument(qvSvgDocument* document, bool xaml, ExportSubject& subject,
                                      wxString* message);
    // True when `path` names the file of the sprite the document belongs
    // to: the same file (device and inode, so a symbolic link or another
    // hard link to it counts), or, while one of the two does not exist,
    // the same absolute path after lexical normalisation.
    static bool IsOpenSpriteFile(const qvSvgDocument* document, const wxString& path);
    // The refusal of an export aimed at the open sprite's own file.
    static wxString SpriteTargetMessage();

    // A bridge export of the open icon as one bitmap or one ICO file, made
    // ready on the window's thread (the path checked, the icon copied with
    // its own colour for currentColor) and drawn and written by Run, on
    // whatever thread calls it.
    class PreparedImageExport {
    public:
        // Reads and writes only what the job holds, never the window.
        void Run();
        bool Written() const { return m_written; }
        // UTF-8; the writer's reason when it failed.
        const std::string& Message() const { return m_message; }
        ~PreparedImageExport();

    private:
        friend class ExportController;
        PreparedImageExport();
        struct Plain;
        std::unique_ptr<wxlunasvg::Document> m_model;
        std::unique_ptr<Plain> m_options;
        std::vector<std::int32_t> m_icoSizes;
        bool m_ico = false;
        // The toolkit's strings are not shared across threads.
        std::wstring m_path;
        std::function<void()> m_beforeRender;
        bool m_written = false;
        std::string m_message;
    };

    // A bridge export of the open icon as code or markup, checked on the
    // window's thread (the format, the path rule, the sprite's file) with a
    // copy of the icon, whose text Run makes and writes on whatever thread
    // calls it; Finish, on the window's thread once it wrote, remembers the
    // folder and shows the notice.
    class PreparedTextExport {
    public:
        // Reads and writes only what the job holds, never the window.
        void Run();
        bool Written() const { return m_written; }
        // UTF-8; the writer's reason when it failed.
        const std::string& Message() const { return m_message; }
        ~PreparedTextExport();

    private:
        friend class ExportController;
        PreparedTextExport();
        // The copy the text is made from, or null with the text made
        // already (where only the window's thread could make it).
        std::unique_ptr<qvSvgDocument> m_document;
        std::string m_text;
        std::wstring m_kind;
        bool m_includeComment = true;
        std::wstring m_path;
        bool m_written = false;
        std::string m_message;
    };
    std::shared_ptr<PreparedTextExport> PrepareDocumentExportFromMcp(const wxString& format, const wxString& path,
                                                                     bool includeComment, wxString* message);
    void FinishDocumentExportFromMcp(const PreparedTextExport& job);

    // The bridge's entries; false with the reason in `message`.
    bool ExportIcoFromMcp(const wxString& path, const std::vector<std::int32_t>& sizes, wxString* message);
    bool ExportDocumentFromMcp(const wxString& format, const wxString& path, bool includeComment,
                               wxString* message);

    // The bridge's one-bitmap export: the path rule of the other entries
    // (absolute, never the open icon's own file), then the raster writer.
    bool ExportBitmapFromMcp(const BitmapExportOptions& options, const wxString& path, wxString* message);
    // The same two checked and copied here, to be drawn and written by the
    // job's Run elsewhere; false with the reason in `message` and no job.
    std::shared_ptr<PreparedImageExport> PrepareIcoExportFromMcp(const wxString& path,
                                                                 const std::vector<std::int32_t>& sizes,
                                                                 wxString* message);
    std::shared_ptr<PreparedImageExport> PrepareBitmapExportFromMcp(const BitmapExportOptions& options,
                                                                    const wxString& path, wxString* message);
    // The stored defaults of the bitmap options: the flat colours, the
    // bmp24 threshold, the JPEG quality the multi-bitmap export keeps, the
    // BMP resolution and header; read from the store on every call.
    BitmapExportOptions StoredBitmapExportDefaults() const;

    // File > Export to Bitmap and Export to Multiple Bitmaps render and
    // write on a worker of their own, from a copy of the icon made when the
    // export starts, while the window goes on answering; the message comes
    // once the files are written (the multiple export's notice of its work
    // stays up until then). A second export started meanwhile runs beside
    // it.
    bool BitmapExportRunning() const { return !m_bitmapJobs.empty(); }
    // For the window that goes: waits for the bitmap exports still running,
    // so that each file asked for is written whole, and shows no message
    // of theirs after. Exports started later run as before.
    void Shutdown();

    // The last bitmap format index and percentage of this run.
    int RememberedBitmapFormat() const { return m_bitmapFormat; }
    double RememberedBitmapPercent() const { return m_bitmapPercent; }

    // Replaceable by tests: the save-file chooser (empty when cancelled),
    // how a modal dialog is shown, the canvas pop-up and the error boxes.
    std::function<wxString(const wxString& title, const wxString& folder, const wxString& name,
                           const wxString& filter)>
        chooseSavePath;
    std::function<int(wxDialog& dialog)> runDialog;
    std::function<void(const wxString& text)> showInfo;
    // The error boxes (message, caption).
    std::function<void(const wxString& message, const wxString& caption)> showError;
    // Runs on the thread that renders a File > Export to Bitmap, Export to
    // Multiple Bitmaps or a bridge bitmap or ICO export, before it renders.
    std::function<void()> beforeBitmapRender;

private:
    void ExportText(bool xaml);
    // The export document with its "Export Sprite Icons" message box on
    // failure; false when there is nothing to export.
    bool PrepareOrTell(qvSvgDocument* document, bool xaml, ExportSubject& subject);
    // False after telling the user, when `path` is the open sprite's file.
    bool ConfirmExportTargetIsNotSprite(const qvSvgDocument* document, const wxString& path);

    struct BitmapJob;
    struct BitmapJobMailbox;
    void StartBitmapJob(std::unique_ptr<wxlunasvg::Document> model, const BitmapExportOptions& options,
                        const wxString& path);
    // `work` runs on the job's worker (after beforeBitmapRender) and may
    // touch only what it holds; `finish` runs on the window's thread after
    // it, unless the window went first. `busy` stays shown until then.
    void StartWorkerJob(std::function<void()> work, std::function<void()> finish, std::unique_ptr<wxBusyInfo> busy);
    // On the window's thread, once the job's worker has written or failed.
    void FinishBitmapJob(BitmapJob* job);

    Host m_host;
    std::vector<std::unique_ptr<BitmapJob>> m_bitmapJobs;
    std::shared_ptr<BitmapJobMailbox> m_bitmapMailbox;
    int m_bitmapFormat = 0;
    double m_bitmapPercent = 100;
};

}  // namespace sw
