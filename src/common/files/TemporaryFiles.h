// Files the program made for others to read while it runs (the preview's
// dragged-out copies), deleted when it exits. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace sw {

void RegisterTemporaryFile(const std::string& path);
const std::vector<std::string>& RegisteredTemporaryFiles();
// Deletes every registered file that still exists and empties the list.
void DeleteTemporaryFiles();

}  // namespace sw
