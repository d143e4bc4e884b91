// The IDE integration's inline sessions, installed at start-up: documents
// and sprite sessions opened from an exchange file are bound to their
// session, and the document road claims it before the window shows it.
#pragma once

#include <memory>

namespace swsvg {
class DocumentServices;
}

namespace sw {

// The editor's document services with the inline-session binding filled in.
std::unique_ptr<swsvg::DocumentServices> MakeInlineAwareDocumentServices();

// The sprite sessions' binding and the document road's claim.
void InstallInlineSessionServices();
// Restores the defaults.
void UninstallInlineSessionServices();

}  // namespace sw
