/*
 * Builds the request path for the newest-version check and turns the bar-separated reply into an
 * UpdateInformation. QueryUpdateInformation runs the round trip: it gives the path to the caller's
 * fetch function and passes a non-empty body on to ParseUpdateInformation. The parser fills a
 * local value and copies it out as its last step, so a refused reply leaves the caller's structure
 * untouched.
 */
#include "editor/frame/UpdateInformation.h"

#include <cctype>
#include <vector>

#include "editor/frame/ProgramVersion.h"

namespace sw {

std::string UpdateInformationRequestPath()
{
    return "/sw-update-info.php?version=" + FormatVersion(kProgramVersionMajor, kProgramVersionMinor).utf8_string();
}

namespace {

// "<digits>.<digits>" at the start of a field.
bool ReadFieldVersion(const std::string& field, int& major, int& minor)
{
    // Shared by both calls of the lambda below, so the minor number is read from where the major
    // one stopped: "2.30beta" gives 2 and 30, and the rest is ignored.
    std::size_t at = 0;
    auto number = [&](int& out) {
        const std::size_t begin = at;
        long long value = 0;
        // The bound stops the value at seven digits, so it fits an int: "12345678" is kept as
        // 1234567, and the next loop skips the 8.
        while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])) && value < 1'000'000)
            value = value * 10 + (field[at++] - '0');
        while (at < field.size() && std::isdigit(static_cast<unsigned char>(field[at])))
            ++at;
        out = static_cast<int>(value);
        return at > begin;
    };
    if (!number(major))
        return false;
    // A missing minor part counts as 0: "3" and "3." both read as 3.0.
    minor = 0;
    if (at < field.size() && field[at] == '.') {
        ++at;
        number(minor);
    }
    return true;
}

}  // namespace

bool ParseUpdateInformation(const std::string& reply, UpdateInformation& info)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t bar = reply.find('|', start);
        fields.push_back(reply.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
    // "800|2.30" has two fields and is refused; "800|2.30|" has three, the last one empty, and is
    // accepted.
    if (fields.size() < 3 || fields[0] != "800")
        return false;
    UpdateInformation parsed;
    if (!ReadFieldVersion(fields[1], parsed.newestMajor, parsed.newestMinor))
        return false;
    parsed.newestVersion = FormatVersion(parsed.newestMajor, parsed.newestMinor);
    parsed.text = wxString::FromUTF8(fields[2]);
    if (fields.size() > 3) {
        int major = 0, minor = 0;
        parsed.field4 =
            ReadFieldVersion(fields[3], major, minor) ? FormatVersion(major, minor) : wxString::FromUTF8(fields[3]);
    }
    if (fields.size() > 4)
        parsed.field5 = wxString::FromUTF8(fields[4]);
    if (fields.size() > 5 && ReadFieldVersion(fields[5], parsed.field6Major, parsed.field6Minor))
        parsed.field6 = FormatVersion(parsed.field6Major, parsed.field6Minor);
    info = parsed;
    return true;
}

bool QueryUpdateInformation(UpdateInformation& info,
                            const std::function<std::string(const std::string&, const std::string&)>& get)
{
    if (!get)
        return false;
    // The update host is the installation's; none is configured here yet.
    const std::string reply = get(std::string(), UpdateInformationRequestPath());
    return !reply.empty() && ParseUpdateInformation(reply, info);
}

}  // namespace sw
