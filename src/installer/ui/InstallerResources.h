// What the installer carries besides its payload: the compiled message
// catalogues and the documents of its pages.
#pragma once

#include <string>
#include <string_view>

namespace swinstall {

// The bytes of an embedded resource ("fr.mo", "Agreement_FR.html"); empty
// when the build carries none of that name.
std::string_view EmbeddedResource(const std::string& name);

}  // namespace swinstall
