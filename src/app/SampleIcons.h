// Sample icon packs the installer leaves in the per-user data folder: each
// "<name>.qvp" is unpacked once into "Quorvel <name>" (hyphens as blanks)
// under the user's icons folder and then deleted; a pack that fails stays
// for the next start. An icon already in the folder is never written over:
// a pack unpacked again (one that could not be deleted, or one a later
// installation left before this start) finds icons the user may have edited.
#pragma once

#include <wx/string.h>

namespace sw {

// "a-b-c.qvp" → "Quorvel a b c".
wxString SamplePackFolderName(const wxString& packFileName);

// Unpacks every pack of the source folder under the destination root.
void InstallSampleIconsFrom(const wxString& sourceFolder, const wxString& destinationRoot);

// The user's icons folder: "Shapewright Icons" in the Documents folder.
wxString UserIconsFolder();

// From the per-user data folder into the user's icons folder.
void InstallSampleIcons();

}  // namespace sw
