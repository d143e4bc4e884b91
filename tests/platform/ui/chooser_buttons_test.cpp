#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/filename.h>

#include <string>

#include "platform/ui/ChooserButtons.h"
#include "ui/support/RealInput.h"

namespace {

// A button shown in a window of its own kind: a file chooser with Save and
// Cancel, a plain dialog with the same two, or a plain window. Clicks and
// responses are counted as the toolkit emits them.
struct Shown {
    GtkWidget* window = nullptr;
    GtkWidget* button = nullptr;
    int clicks = 0;
    int responses = 0;
    int lastResponse = GTK_RESPONSE_NONE;
};

enum class Kind { Chooser, QuestionOverChooser, Dialog, QuestionOverDialog, Window };

void CountClick(GtkButton*, gpointer data) { ++static_cast<Shown*>(data)->clicks; }

void CountResponse(GtkDialog*, gint response, gpointer data)
{
    auto* shown = static_cast<Shown*>(data);
    ++shown->responses;
    shown->lastResponse = response;
}

// The program's top-level windows by kind and title, for a failure's
// message: an error or a question the chooser put up shows here.
std::string OpenWindows()
{
    std::string out;
    GList* all = gtk_window_list_toplevels();
    for (GList* l = all; l; l = l->next) {
        out += " [";
        out += G_OBJECT_TYPE_NAME(l->data);
        const char* t = gtk_window_get_title(GTK_WINDOW(l->data));
        out += t ? t : "";
        out += gtk_widget_get_visible(GTK_WIDGET(l->data)) ? " visible]" : "]";
    }
    g_list_free(all);
    return out;
}

class ChooserButtonsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        swplatform::ActChooserButtonsAtOnce();
        // A second call adds nothing: one click per press, below.
        swplatform::ActChooserButtonsAtOnce();
    }

    void TearDown() override
    {
        if (m_shown.window != nullptr)
            gtk_widget_destroy(m_shown.window);
        if (m_under != nullptr)
            gtk_widget_destroy(m_under);
        m_shown.window = m_under = nullptr;
        real_input::Drain();
    }

    // Shows a window of `kind` whose button answers `response` (the plain
    // window's button answers nothing) and waits until it is on screen.
    bool Show(Kind kind, int response)
    {
        const char* label = response == GTK_RESPONSE_CANCEL ? "_Cancel" : "_Save";
        switch (kind) {
        case Kind::Chooser: {
            m_shown.window = gtk_file_chooser_dialog_new("chooser", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                         GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(m_shown.window),
                                                wxFileName::GetTempDir().utf8_string().c_str());
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(m_shown.window), "not-written.svg");
            break;
        }
        case Kind::Dialog:
            m_shown.window = gtk_dialog_new_with_buttons("dialog", nullptr, GtkDialogFlags(0), "_Cancel",
                                                         GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
            break;
        case Kind::QuestionOverChooser:
        case Kind::QuestionOverDialog: {
            // A question as the chooser asks it, over the chooser or over a
            // plain dialog.
            m_under = kind == Kind::QuestionOverChooser
                          ? gtk_file_chooser_dialog_new("chooser", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                        GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr)
                          : gtk_dialog_new_with_buttons("dialog", nullptr, GtkDialogFlags(0), "_Cancel",
                                                        GTK_RESPONSE_CANCEL, nullptr);
            gtk_widget_show_all(m_under);
            m_shown.window = gtk_message_dialog_new(GTK_WINDOW(m_under), GtkDialogFlags(0),
                                                    GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "Replace it?");
            gtk_dialog_add_buttons(GTK_DIALOG(m_shown.window), "_Cancel", GTK_RESPONSE_CANCEL, "_Replace",
                                   GTK_RESPONSE_ACCEPT, nullptr);
            break;
        }
        case Kind::Window: {
            m_shown.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
            m_shown.button = gtk_button_new_with_mnemonic(label);
            gtk_container_add(GTK_CONTAINER(m_shown.window), m_shown.button);
            break;
        }
        }
        if (kind != Kind::Window) {
            m_shown.button = gtk_dialog_get_widget_for_response(GTK_DIALOG(m_shown.window), response);
            g_signal_connect(m_shown.window, "response", G_CALLBACK(CountResponse), &m_shown);
        }
        if (m_shown.button == nullptr)
            return false;
        g_signal_connect(m_shown.button, "clicked", G_CALLBACK(CountClick), &m_shown);
        gtk_widget_show_all(m_shown.window);
        return real_input::PumpUntil([&] { return gtk_widget_get_mapped(m_shown.button); }, 10000);
    }

    bool Pressed() const { return (gtk_widget_get_state_flags(m_shown.button) & GTK_STATE_FLAG_ACTIVE) != 0; }

    Shown m_shown;
    GtkWidget* m_under = nullptr;
};

// The toolkit's way with a key press: the button is drawn pressed and acts
// only once its wait is over. A file chooser's response buttons act during
// the press itself; every other button keeps that way.
TEST_F(ChooserButtonsTest, AChoosersButtonsActAsTheyArePressedOthersKeepTheToolkitsWait)
{
    const struct {
        Kind kind;
        int response;
        bool atOnce;
        const char* what;
    } cases[] = {
        {Kind::Chooser, GTK_RESPONSE_CANCEL, true, "a file chooser's Cancel"},
        {Kind::Chooser, GTK_RESPONSE_ACCEPT, true, "a file chooser's Save"},
        {Kind::QuestionOverChooser, GTK_RESPONSE_ACCEPT, true, "Replace in a question over a file chooser"},
        {Kind::QuestionOverDialog, GTK_RESPONSE_ACCEPT, false, "Replace in a question over a plain dialog"},
        {Kind::Dialog, GTK_RESPONSE_CANCEL, false, "a plain dialog's Cancel"},
        {Kind::Dialog, GTK_RESPONSE_ACCEPT, false, "a plain dialog's Save"},
        {Kind::Window, GTK_RESPONSE_NONE, false, "a button in a plain window"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        m_shown = Shown();
        ASSERT_TRUE(Show(c.kind, c.response)) << "the window never showed";
        gtk_widget_activate(m_shown.button);
        if (c.atOnce) {
            EXPECT_EQ(m_shown.clicks, 1) << "the press was not a click at once";
            EXPECT_FALSE(Pressed()) << "the button stays drawn pressed after it acted";
        } else {
            EXPECT_EQ(m_shown.clicks, 0) << "the toolkit's wait was cut short";
            EXPECT_TRUE(Pressed());
            // The wait ends with the one click the toolkit makes.
            EXPECT_TRUE(real_input::PumpUntil([&] { return m_shown.clicks > 0; }, 10000));
            EXPECT_FALSE(Pressed());
        }
        EXPECT_EQ(m_shown.clicks, 1);
        if (c.kind != Kind::Window && c.response == GTK_RESPONSE_CANCEL) {
            EXPECT_TRUE(real_input::PumpUntil([&] { return m_shown.responses > 0; }, 10000));
            EXPECT_EQ(m_shown.lastResponse, GTK_RESPONSE_CANCEL);
        }
    }
}

// Save with a new name: the chooser first checks the folder and the name,
// then presses Save again itself; that second press acts at once too, and
// the dialog answers Save exactly once.
TEST_F(ChooserButtonsTest, AChoosersSaveAnswersOnceAfterItsOwnChecks)
{
    ASSERT_TRUE(Show(Kind::Chooser, GTK_RESPONSE_ACCEPT));
    // The chooser checks the name against the folder it shows, which it
    // takes once its own loop has run.
    ASSERT_TRUE(real_input::PumpUntil([&] {
        gchar* folder = gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(m_shown.window));
        g_free(folder);
        return folder != nullptr;
    }, 10000));
    real_input::Drain();
    gtk_widget_activate(m_shown.button);
    ASSERT_TRUE(real_input::PumpUntil([&] { return m_shown.responses > 0 && m_shown.clicks >= 2; }, 10000))
        << "clicks " << m_shown.clicks << ", responses " << m_shown.responses << ", windows:" << OpenWindows();
    EXPECT_FALSE(Pressed());
    EXPECT_EQ(m_shown.lastResponse, GTK_RESPONSE_ACCEPT);
    // Whatever the loop still holds adds no click or answer.
    real_input::Drain();
    EXPECT_EQ(m_shown.clicks, 2);
    EXPECT_EQ(m_shown.responses, 1);
    gchar* chosen = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(m_shown.window));
    ASSERT_NE(chosen, nullptr);
    EXPECT_EQ(wxFileName(wxString::FromUTF8(chosen)).GetFullName(), "not-written.svg");
    g_free(chosen);
}

}  // namespace
