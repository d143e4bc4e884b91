// The two dialogs that introduce the badge overlay actions, explain their
// steps and ask for the one width in pixels each needs. Their openers
// remember the value last accepted per action for the program's run; 0 means
// none was accepted yet and the document's size proposes one.
#pragma once

#include <wx/dialog.h>
#include <wx/font.h>

class wxQvSpinCtrlDouble;
class wxStaticText;

namespace sw {

struct BadgeActionMemory {
    double cutoutWidth = 0;
    double shadowEnlargement = 0;
};
BadgeActionMemory& LastBadgeActionValues();

// The value an opening shows: the remembered one, or when that is 0 the
// document's shorter side over 24, at most 1, rounded half away from zero,
// which then becomes the remembered value.
double ProposeBadgeActionValue(double& remembered, double documentWidth, double documentHeight);

// The texts that tell the two actions apart.
struct BadgeActionTexts {
    const char* title;
    const char* description;
    const char* steps[3];
    const char* prompt;
    const char* valueLabel;
};

class BadgeActionDialog : public wxDialog {
public:
    void OnKeyDown(wxKeyEvent& event);
    void OnCloseWindow(wxCloseEvent& event);

    wxQvSpinCtrlDouble* GetValueField() const { return m_value; }
    wxStaticText* GetHeading() const { return m_heading; }

protected:
    // `titleFont` is the deriving class's process-wide heading font, made
    // here on first use and whenever it is not valid.
    BadgeActionDialog(wxWindow* parent, const BadgeActionTexts& texts, wxFont& titleFont);

private:
    wxQvSpinCtrlDouble* m_value = nullptr;
    wxStaticText* m_heading = nullptr;
};

class ActionCutoutDialog : public BadgeActionDialog {
public:
    explicit ActionCutoutDialog(wxWindow* parent);
    static const BadgeActionTexts& Texts();
    // Heading of the opener's message when the action fails.
    static wxString FailureHeading();
    static const wxFont& TitleFont();
};

class ActionShadowDialog : public BadgeActionDialog {
public:
    explicit ActionShadowDialog(wxWindow* parent);
    static const BadgeActionTexts& Texts();
    static wxString FailureHeading();
    static const wxFont& TitleFont();
};

}  // namespace sw
