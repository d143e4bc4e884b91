// The embedded-style engine as the import sanitiser's style reader and
// style-sheet resolver.
#pragma once

namespace swsvgstyles {

// Installs both for the life of the process; called by the application at
// start-up (and by tests).
void InstallEmbeddedStyleReaders();

}  // namespace swsvgstyles
