// The control bar's nine events and the two event classes that carry more
// than a command event can. The bar processes each at once through its own
// event handler, so the main window's receiver has finished before the
// sending handler goes on.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

namespace sw {

// A dash change: the texts as stroke-dasharray and stroke-dashoffset take
// them (empty for solid and for no offset), the cap 0 butt, 1 round,
// 2 square, and whether the receiver applies the cap too.
class StrokeDashEvent : public wxCommandEvent {
public:
    explicit StrokeDashEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
    wxEvent* Clone() const override { return new StrokeDashEvent(*this); }

    wxString dashArray;
    wxString dashOffset;
    int lineCap = 0;
    bool setLineCap = false;
};

// A change of the position and size fields: the selection's new rectangle
// in document units.
class PosSizeEvent : public wxCommandEvent {
public:
    explicit PosSizeEvent(wxEventType type = wxEVT_NULL, int id = 0) : wxCommandEvent(type, id) {}
    wxEvent* Clone() const override { return new PosSizeEvent(*this); }

    float left = 0.f;
    float top = 0.f;
    float right = 0.f;
    float bottom = 0.f;
};

// String "#RRGGBB" or "#RRGGBBAA" (upper case; the markers #00000000,
// #01000100, #01020000).
wxDECLARE_EVENT(EVT_CONTROLBAR_FILL_COLOUR, wxCommandEvent);
wxDECLARE_EVENT(EVT_CONTROLBAR_STROKE_COLOUR, wxCommandEvent);
// Extra long: the width x 1000 truncated towards zero.
wxDECLARE_EVENT(EVT_CONTROLBAR_STROKE_WIDTH, wxCommandEvent);
// Integer: percent.
wxDECLARE_EVENT(EVT_CONTROLBAR_OPACITY, wxCommandEvent);
wxDECLARE_EVENT(EVT_CONTROLBAR_LINECAP, wxCommandEvent);
wxDECLARE_EVENT(EVT_CONTROLBAR_LINEJOIN, wxCommandEvent);
wxDECLARE_EVENT(EVT_CONTROLBAR_STROKE_DASH, StrokeDashEvent);
// Integer 0 nonzero, 1 evenodd, and the same as the string.
wxDECLARE_EVENT(EVT_CONTROLBAR_FILL_RULE, wxCommandEvent);
wxDECLARE_EVENT(EVT_CONTROLBAR_POS_SIZE, PosSizeEvent);

}  // namespace sw
