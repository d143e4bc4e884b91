// What the thumbnail grid tells accessibility clients: the grid is a list
// whose children are its entries (child i is list position i - 1, child 0
// the grid). This toolkit has no accessibility classes, so the answers form
// a plain model, which MakeGridScreenReaderAnswers hands to the desktop's
// accessibility bus; the native window carries the grid's name and help text.
//
// Callers may rely on: a child id is resolved against the entry the client
// last learned at that position; after the list changed, an id the client
// has not resolved again answers false instead of acting on another entry.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <wx/gdicmn.h>
#include <wx/string.h>

#include "explorer/model/ExplorerEntries.h"
#include "platform/ui/AccessibleWindow.h"

namespace sw {

class IconExplorerThumbnailGrid;

enum class ExplorerAccessResult : std::uint8_t { Fail = 0, False = 1, Ok = 2, NotImplemented = 3, InvalidArgument = 5 };
enum class ExplorerAccessRole : std::uint8_t { List, ListItem, OutlineItem };
enum class ExplorerAccessDirection : std::uint8_t {
    Down = 0,
    FirstChild = 1,
    LastChild = 2,
    Left = 3,
    Next = 4,
    Previous = 5,
    Right = 6,
    Up = 7,
};

struct ExplorerAccessState {
    bool focusable = true;
    bool focused = false;
    bool selectable = false;
    bool selected = false;
    bool multiSelectable = false;
    bool extendedSelectable = false;
    bool offScreen = false;
};

class IconExplorerGridAccessible {
public:
    explicit IconExplorerGridAccessible(IconExplorerThumbnailGrid& grid) : m_grid(grid) {}

    int GetChildCount() const;
    ExplorerAccessResult HitTest(const wxPoint& screen, int& child);
    ExplorerAccessResult GetLocation(int child, wxRect& rect);
    ExplorerAccessResult GetName(int child, wxString& name);
    ExplorerAccessResult GetRole(int child, ExplorerAccessRole& role);
    ExplorerAccessResult GetState(int child, ExplorerAccessState& state);
    ExplorerAccessResult GetDefaultAction(int child, wxString& action);
    ExplorerAccessResult GetDescription(int child, wxString& description);
    ExplorerAccessResult DoDefaultAction(int child);
    // Flags: take focus 1, take selection 2, extend 4, add 8, remove 16.
    ExplorerAccessResult Select(int child, std::uint8_t flags);
    ExplorerAccessResult GetFocus(int& child);
    ExplorerAccessResult GetSelections(std::vector<int>& children);
    ExplorerAccessResult Navigate(ExplorerAccessDirection direction, int from, int& to);

private:
    void Sync();
    bool IsChild(int child) const;
    void Note(int child);
    std::optional<IconExplorerEntryId> Remembered(int child);

    IconExplorerThumbnailGrid& m_grid;
    std::vector<std::optional<IconExplorerEntryId>> m_children;
    std::vector<IconExplorerEntryId> m_syncedIds;
};

// The answers above in the words of the platform's accessibility layer.
std::unique_ptr<swplatform::AccessibleAnswers> MakeGridScreenReaderAnswers(IconExplorerGridAccessible& accessible);

}  // namespace sw
