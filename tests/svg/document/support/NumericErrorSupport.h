// What the document tests read from a refused numeric check. Kept in the
// header alone so that the other tests of this folder build nothing extra.
#pragma once

#include <functional>
#include <string>

#include "svg/writer/SvgNumericError.h"

namespace documenttest {

// The message of the numeric error that the action throws, or
// "<nothing thrown>" when it returns normally.
inline std::string ThrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const swsvg::SvgNumericError& error) {
        return error.what();
    }
    return "<nothing thrown>";
}

}  // namespace documenttest
