#pragma once

#include <string>

namespace sw {

// "ui.<name>.<n>" with a process-wide counter: the first "fillRule" is
// "ui.fillRule.1".
std::string MakeUiTransactionId(const std::string& name);

}  // namespace sw
