// Every help text of ShapewrightCli, built from the catalogue.
#pragma once

#include <string>
#include <string_view>

namespace swcli {

// The banner and the text for a topic: empty (general usage), "command",
// "command list" or "command describe" (meta help), a group word, or an
// operation's command words or stable id. Any other topic gives the banner
// and "Unknown command. Use --help or command list.". Lines end with "\n".
std::string BuildHelpText(std::string_view topic);

}  // namespace swcli
