// Helpers shared by sprite creation and structure changes: the id rules of
// new icons, their allocation, and the name trimming both creators apply.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "sprites/engine/SpriteSource.h"

class wxXmlNode;

namespace swsprite {

struct ReferenceIndex;

inline constexpr int kMinIconPixels = 8;
inline constexpr int kMaxIconPixels = 1024;
inline constexpr std::size_t kMaxSpriteNameUnits = 128;
inline constexpr std::size_t kMaxDescriptionUnits = 2048;
inline constexpr std::size_t kNoEntryLimit = kNoIndex;

// 1 to 256 bytes of ASCII letters, digits, '-', '.' and '_', starting with a
// letter or '_'.
bool IsSimpleId(std::string_view id);
// The id base an icon name suggests: 'Home page!' gives 'Home-page', '3D box'
// gives 'icon-3D-box', a name without usable characters 'icon'.
std::string MakeIconIdBase(const wxString& name);
// Trims space, tab, line feed, vertical tab, form feed and carriage return.
wxString TrimAsciiSpace(const wxString& text);

// Unique ids against a set of taken ids. A wanted id that is not simple
// becomes "icon"; every result is added to the taken ids.
class UniqueIds {
public:
    explicit UniqueIds(std::set<std::string> taken = {}) : m_taken(std::move(taken)) {}
    // Creation's form: numbering of a base resumes where its last collision
    // stopped, so a thousand icons of one name cost no retries.
    std::string AllocateResuming(const std::string& wanted);
    // The structure-change form: the first free of base, base-2, base-3, ...
    std::string AllocateFirstFree(const std::string& wanted);
    bool Taken(const std::string& id) const { return m_taken.count(id) != 0; }
    void Take(const std::string& id) { m_taken.insert(id); }

private:
    std::set<std::string> m_taken;
    std::map<std::string, std::size_t> m_next;
};

// The markup of a detached element (ownership taken) for splicing into a
// sprite: no XML declaration and no line break after the end tag.
std::string SpliceableElementText(wxXmlNode* element);
// The reference index of a loaded sprite, built on first use.
const ReferenceIndex& StructureReferenceIndex(const Source::Impl& model);
// Entry indexes ordered stably by title without regard to case.
std::vector<std::size_t> SortedEntryOrder(const std::vector<Entry>& entries);

}  // namespace swsprite
