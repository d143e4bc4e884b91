// The editor started in German, Japanese or Bulgarian (which has no toolkit
// catalogue of its own) labels its dialogs' buttons in that language, with
// their accelerators, though the desktop's locale stays English: the
// editor's own message and question boxes, a stock-button row of the
// toolkit's generic dialogs, the desktop's message dialog and its file
// chooser. The labels are read from GTK, as they show. Each start is a
// child process of its own (the toolkit starts once per process), reading
// the catalogues of this build.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "app/MyApp.h"
#include "app/languages/InterfaceLanguages.h"
#include "app_run.h"
#include "svg/document/DocumentServices.h"
#include "ui/StockButtonLabels.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace button_labels_test {

namespace fs = std::filesystem;

constexpr const char* kChildVariable = "SW_BUTTON_LABELS_CHILD_LANGUAGE";

// What each language's buttons read, "_" marking the accelerator as GTK
// shows it.
struct Expected {
    const char* code;
    const char* ok;
    const char* cancel;
    const char* yes;
    const char* no;
    const char* open;
    const char* select;  // the colour chooser's, worded by the desktop's catalogue
};

const Expected kLanguages[] = {
    {"de", "_OK", "_Abbrechen", "_Ja", "_Nein", "_Öffnen", "Aus_wählen"},
    {"ja", "OK(_O)", "キャンセル(_C)", "はい(_Y)", "いいえ(_N)", "開く(_O)", "選択(_S)"},
    {"bg", "_Добре", "_Отказ", "Д_а", "_Не", "От_варяне", "_Избор"},
};

template <typename Function> Function Gtk(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_DEFAULT, name));
}

// The text the GTK button `widget` shows: its label child's, spaces
// trimmed, mnemonic underscore kept.
std::string ShownLabel(void* widget)
{
    struct List {
        void* data;
        List* next;
        List* previous;
    };
    static const auto children = Gtk<List* (*)(void*)>("gtk_container_get_children");
    static const auto freeList = Gtk<void (*)(List*)>("g_list_free");
    static const auto typeName = Gtk<const char* (*)(void*)>("g_type_name_from_instance");
    static const auto labelText = Gtk<const char* (*)(void*)>("gtk_label_get_label");
    if (!widget || !children || !freeList || !typeName || !labelText)
        return "(no GTK)";
    const auto find = [&](const auto& self, void* at) -> std::string {
        if (std::string(typeName(at)) == "GtkLabel")
            return labelText(at);
        const std::string name = typeName(at);
        if (name == "GtkImage")
            return std::string();
        std::string found;
        List* list = children(at);
        for (List* item = list; item && found.empty(); item = item->next)
            found = self(self, item->data);
        freeList(list);
        return found;
    };
    std::string text = find(find, widget);
    const size_t first = text.find_first_not_of(' ');
    const size_t last = text.find_last_not_of(' ');
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// The button of a desktop dialog (GtkDialog) answering `response`.
void* ResponseButton(wxWindow* dialog, int response)
{
    static const auto forResponse = Gtk<void* (*)(void*, int)>("gtk_dialog_get_widget_for_response");
    return forResponse && dialog && dialog->GetHandle() ? forResponse(dialog->GetHandle(), response) : nullptr;
}

constexpr int kGtkResponseOk = -5;
constexpr int kGtkResponseCancel = -6;
constexpr int kGtkResponseAccept = -3;
constexpr int kGtkResponseYes = -8;
constexpr int kGtkResponseNo = -9;

// Whether the desktop shows `dialog`'s own window.
bool Mapped(wxWindow* dialog)
{
    static const auto mapped = Gtk<int (*)(void*)>("gtk_widget_get_mapped");
    return mapped && dialog && dialog->GetHandle() && mapped(dialog->GetHandle());
}

// Runs `look` once `dialog` gives the dialog, up inside its modal loop;
// `look` ends it.
void WhenUp(const std::function<wxWindow*()>& dialog, const std::function<void(wxWindow*)>& look)
{
    wxTheApp->CallAfter([dialog, look] {
        wxWindow* shown = dialog();
        if (!shown) {
            WhenUp(dialog, look);
            return;
        }
        look(shown);
    });
}

// The editor's own message box that is showing, or null.
qvMessageBoxDialog* ShowingMessageBox()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* box = dynamic_cast<qvMessageBoxDialog*>(top); box && box->IsShownOnScreen())
            return box;
    return nullptr;
}

std::string ButtonText(wxWindow* dialog, int id) { return ShownLabel(dialog->FindWindow(id)->GetHandle()); }

void ReadDialogsInLanguage(const Expected& language)
{
    const std::string code = language.code;
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(wxString::FromUTF8(code));
    ASSERT_NE(info, nullptr) << code;
    const fs::path config = fs::temp_directory_path() / ("sw-button-labels-test-" + code);
    fs::remove_all(config);
    fs::create_directories(config / "Shapewright");
    std::ofstream(config / "Shapewright" / "Shapewright.conf")
        << "[Options]\nNewDocumentAtStartup=0\nApplicationLanguage=" << info->Language << "\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(fs::exists(fs::path(sw::TranslationsFolder().utf8_string()) / code / "Shapewright.mo"));

    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->IsShownOnScreen(); }, 20000));

    // The question a modified document asks when it is closed, and a
    // message with OK alone: the editor's own box.
    {
        std::string yes, no, cancel;
        wxString wxYesLabel;
        WhenUp(ShowingMessageBox, [&](wxWindow* box) {
            yes = ButtonText(box, wxID_YES);
            no = ButtonText(box, wxID_NO);
            cancel = ButtonText(box, wxID_CANCEL);
            wxYesLabel = box->FindWindow(wxID_YES)->GetLabel();
            wx_gui_test::KeepWindowShot(box, wxString::FromUTF8("question_" + code));
            static_cast<wxDialog*>(box)->EndModal(wxCANCEL);
        });
        const int answer =
            sw::AskWithMessageBox(_("The document has unsaved changes.\nDo you want to save before quitting?"),
                                  wxYES_NO | wxCANCEL | wxICON_QUESTION, wxString(), {});
        EXPECT_EQ(answer, wxCANCEL);
        EXPECT_EQ(yes, language.yes);
        EXPECT_EQ(no, language.no);
        EXPECT_EQ(cancel, language.cancel);
        EXPECT_EQ(wxYesLabel.Strip(wxString::both), sw::StockButtonLabel(wxID_YES))
            << "the program's label reads the same";

        std::string ok;
        WhenUp(ShowingMessageBox, [&](wxWindow* box) {
            ok = ButtonText(box, wxID_OK);
            static_cast<wxDialog*>(box)->EndModal(wxOK);
        });
        qvMessageBox(_("The document has unsaved changes.\nDo you want to save before quitting?"));
        EXPECT_EQ(ok, language.ok);
    }

    // A refusal a style or sprite edit throws out of a command reaches the
    // main loop's handler, which tells it in the interface language while
    // the engine's text stays English.
    {
        const char* english = "Finish the current editing transaction before changing shared resources.";
        wxString told;
        WhenUp(ShowingMessageBox, [&](wxWindow* box) {
            told = static_cast<qvMessageBoxDialog*>(box)->GetMessageText();
            static_cast<wxDialog*>(box)->EndModal(wxOK);
        });
        try {
            throw swsvg::PreservationError(english);
        } catch (...) {
            EXPECT_TRUE(wxTheApp->OnExceptionInMainLoop());
        }
        EXPECT_EQ(told, wxGetTranslation(english));
        EXPECT_NE(told, english);
    }

    // A stock-button row the toolkit builds itself, its labels left to the
    // desktop's stock items.
    {
        wxTextEntryDialog entry(frame, _("Curve size in pixels:"), _("Round Corner"), wxS("4"));
        std::string ok, cancel;
        WhenUp([&]() -> wxWindow* { return entry.IsShownOnScreen() ? &entry : nullptr; },
               [&](wxWindow*) {
                   ok = ButtonText(&entry, wxID_OK);
                   cancel = ButtonText(&entry, wxID_CANCEL);
                   wx_gui_test::KeepWindowShot(&entry, wxString::FromUTF8("text_entry_" + code));
                   entry.EndModal(wxID_CANCEL);
               });
        entry.ShowModal();
        EXPECT_EQ(ok, language.ok);
        EXPECT_EQ(cancel, language.cancel);
    }

    // The desktop's own message dialog, as wxMessageBox shows it, and the
    // same dialog labelled by the program.
    for (const bool labelled : {false, true}) {
        SCOPED_TRACE(labelled ? "labelled" : "left to the desktop");
        wxMessageDialog question(frame, _("The document has unsaved changes.\nDo you want to save before quitting?"),
                                 wxS("Shapewright"), wxYES_NO | wxCANCEL | wxICON_QUESTION);
        if (labelled)
            sw::LabelStockButtons(question);
        std::string yes, no, cancel;
        WhenUp(
            [&]() -> wxWindow* {
                return Mapped(&question) && ResponseButton(&question, kGtkResponseYes) ? &question : nullptr;
            },
            [&](wxWindow*) {
                yes = ShownLabel(ResponseButton(&question, kGtkResponseYes));
                no = ShownLabel(ResponseButton(&question, kGtkResponseNo));
                cancel = ShownLabel(ResponseButton(&question, kGtkResponseCancel));
                if (labelled)
                    wx_gui_test::KeepWindowShot(&question, wxString::FromUTF8("desktop_question_" + code));
                static const auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
                respond(question.GetHandle(), kGtkResponseCancel);
            });
        EXPECT_EQ(question.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(yes, language.yes);
        EXPECT_EQ(no, language.no);
        EXPECT_EQ(cancel, language.cancel);
    }

    // The desktop's file chooser, whose buttons the toolkit names by stock
    // item.
    {
        wxFileDialog chooser(frame, _("Place SVG files"), config.string(), wxString(), wxS("*.svg"),
                             wxFD_OPEN | wxFD_FILE_MUST_EXIST);
        std::string open, cancel;
        WhenUp(
            [&]() -> wxWindow* {
                return Mapped(&chooser) && ResponseButton(&chooser, kGtkResponseAccept) ? &chooser : nullptr;
            },
            [&](wxWindow*) {
                open = ShownLabel(ResponseButton(&chooser, kGtkResponseAccept));
                cancel = ShownLabel(ResponseButton(&chooser, kGtkResponseCancel));
                wx_gui_test::KeepWindowShot(&chooser, wxString::FromUTF8("file_chooser_" + code));
                static const auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
                respond(chooser.GetHandle(), kGtkResponseCancel);
            });
        EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(open, language.open);
        EXPECT_EQ(cancel, language.cancel);
    }

    // The desktop's colour chooser, whose buttons are not stock items: the
    // desktop's own catalogue words them, in the interface language too.
    {
        wxColourData data;
        wxColourDialog chooser(frame, &data);
        std::string select, cancel;
        WhenUp(
            [&]() -> wxWindow* {
                return Mapped(&chooser) && ResponseButton(&chooser, kGtkResponseOk) ? &chooser : nullptr;
            },
            [&](wxWindow*) {
                select = ShownLabel(ResponseButton(&chooser, kGtkResponseOk));
                cancel = ShownLabel(ResponseButton(&chooser, kGtkResponseCancel));
                wx_gui_test::KeepWindowShot(&chooser, wxString::FromUTF8("colour_chooser_" + code));
                static const auto respond = Gtk<void (*)(void*, int)>("gtk_dialog_response");
                respond(chooser.GetHandle(), kGtkResponseCancel);
            });
        EXPECT_EQ(chooser.ShowModal(), wxID_CANCEL);
        EXPECT_EQ(select, language.select);
        EXPECT_EQ(cancel, language.cancel);
    }

    frame->Close(true);
    wxYield();
    fs::remove_all(config);
}

TEST(ButtonLabelsChild, ReadsTheDialogsInOneLanguage)
{
    const char* code = std::getenv(kChildVariable);
    if (code == nullptr)
        GTEST_SKIP() << "runs only as the child of ButtonLabels.FollowTheInterfaceLanguage";
    for (const Expected& language : kLanguages)
        if (std::string(language.code) == code)
            ReadDialogsInLanguage(language);
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(ButtonLabels, FollowTheInterfaceLanguage)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    for (const Expected& language : kLanguages) {
        SCOPED_TRACE(language.code);
        ASSERT_NO_FATAL_FAILURE(app_test::RunTestInChild("ButtonLabelsChild.ReadsTheDialogsInOneLanguage",
                                                         {std::string(kChildVariable) + "=" + language.code}));
    }
}

}  // namespace button_labels_test
