#include "sprites/engine/SpriteViewport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "sprites/engine/SpriteXml.h"

namespace swsprite {

namespace {

constexpr double kTolerance = 1e-12;

bool Align(const std::string& align, double& fx, double& fy)
{
    static const struct {
        const char* name;
        double x;
        double y;
    } table[] = {{"xMinYMin", 0, 0},   {"xMidYMin", 0.5, 0}, {"xMaxYMin", 1, 0},   {"xMinYMid", 0, 0.5}, {"xMidYMid", 0.5, 0.5},
                 {"xMaxYMid", 1, 0.5}, {"xMinYMax", 0, 1},   {"xMidYMax", 0.5, 1}, {"xMaxYMax", 1, 1}};
    for (const auto& row : table)
        if (align == row.name) {
            fx = row.x;
            fy = row.y;
            return true;
        }
    return false;
}

bool Bounded(double v) { return std::isfinite(v) && std::fabs(v) <= kMaxSpriteNumber; }

}  // namespace

void ResetViewportMapping(ViewportMapping& mapping) { mapping = ViewportMapping{}; }

bool IsIdentityMapping(const ViewportMapping& m)
{
    return std::fabs(m.scaleX - 1) < kTolerance && std::fabs(m.scaleY - 1) < kTolerance && std::fabs(m.translateX) < kTolerance &&
           std::fabs(m.translateY) < kTolerance;
}

bool HasViewportScaling(const ViewportMapping& m)
{
    return std::fabs(m.scaleX - 1) >= kTolerance || std::fabs(m.scaleY - 1) >= kTolerance;
}

bool ResolveViewportMapping(const wxXmlNode* element, ViewportMapping& mapping)
{
    std::vector<double> reference;
    double refWidth = 0;
    double refHeight = 0;
    if (FindAncestorViewBox(element, reference) && reference.size() == 4) {
        refWidth = reference[2];
        refHeight = reference[3];
    }
    std::vector<double> box;
    if (!ParseNumberList(AttributeUtf8(element, "viewBox"), box) || box.size() != 4 || !(box[2] > 0) || !(box[3] > 0))
        return false;
    ViewportMapping m;
    if (!ReadLengthAttribute(element, "x", m.x, 0, refWidth) || !ReadLengthAttribute(element, "y", m.y, 0, refHeight) ||
        !ReadLengthAttribute(element, "width", m.width, -1, refWidth) ||
        !ReadLengthAttribute(element, "height", m.height, -1, refHeight) || !(m.width > 0) || !(m.height > 0))
        return false;
    m.scaleX = m.width / box[2];
    m.scaleY = m.height / box[3];
    std::string aspect = HasAttribute(element, "preserveAspectRatio") ? AttributeUtf8(element, "preserveAspectRatio")
                                                                        : std::string("xMidYMid meet");
    std::vector<std::string> tokens;
    {
        const std::string_view trimmed = TrimXmlSpace(aspect);
        std::size_t i = 0;
        while (i < trimmed.size()) {
            while (i < trimmed.size() && IsXmlSpace(trimmed[i]))
                ++i;
            const std::size_t start = i;
            while (i < trimmed.size() && !IsXmlSpace(trimmed[i]))
                ++i;
            if (i > start)
                tokens.emplace_back(trimmed.substr(start, i - start));
        }
    }
    if (tokens.empty() || tokens.size() > 2)
        return false;
    const std::string mode = tokens.size() == 2 ? tokens[1] : "meet";
    if (mode != "meet" && mode != "slice")
        return false;
    double freeX = 0;
    double freeY = 0;
    if (tokens[0] != "none") {
        double fx = 0;
        double fy = 0;
        if (!Align(tokens[0], fx, fy))
            return false;
        const double s = mode == "meet" ? std::min(m.scaleX, m.scaleY) : std::max(m.scaleX, m.scaleY);
        m.scaleX = s;
        m.scaleY = s;
        freeX = (m.width - s * box[2]) * fx;
        freeY = (m.height - s * box[3]) * fy;
    }
    m.translateX = freeX + m.x - m.scaleX * box[0];
    m.translateY = freeY + m.y - m.scaleY * box[1];
    if (!Bounded(m.scaleX) || !Bounded(m.scaleY) || !Bounded(m.translateX) || !Bounded(m.translateY))
        return false;
    mapping = m;
    return true;
}

}  // namespace swsprite
