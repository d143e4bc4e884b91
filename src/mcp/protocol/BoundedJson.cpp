#include "mcp/protocol/BoundedJson.h"

#include <cstdint>
#include <exception>

#include "common/text/JsonNesting.h"
#include "mcp/protocol/JsonSyntax.h"

namespace swmcp {

namespace {

// SAX events of the JSON library's parser, which keeps its own stack on the
// heap. Nothing is built but the envelope.
class EnvelopeReader {
public:
    EnvelopeReader(RequestEnvelope& envelope, std::size_t limit) : m_envelope(envelope), m_limit(limit) {}

    bool null() { return Scalar(nlohmann::json()); }
    bool boolean(bool value) { return Scalar(nlohmann::json(value)); }
    bool number_integer(std::int64_t value) { return Scalar(nlohmann::json(value)); }
    bool number_unsigned(std::uint64_t value) { return Scalar(nlohmann::json(value)); }
    bool number_float(double value, const std::string&) { return Scalar(nlohmann::json(value)); }
    bool string(std::string& value)
    {
        if (m_depth == 1 && m_topIsObject && m_topKey == "method")
            m_envelope.method = value;
        return Scalar(nlohmann::json(value));
    }
    bool binary(nlohmann::json::binary_t&) { return Scalar(nlohmann::json()); }

    bool start_object(std::size_t) { return Open(true); }
    bool start_array(std::size_t) { return Open(false); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool key(std::string& name)
    {
        if (m_depth == 1)
            m_topKey = name;
        else if (m_depth == 2 && m_topIsObject && m_topKey == "params" && m_paramsIsObject)
            m_paramsKey = name;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const std::exception&) { return false; }

private:
    bool Scalar(const nlohmann::json& value)
    {
        if (m_depth == 1 && m_topIsObject && m_topKey == "id") {
            m_envelope.hasId = true;
            m_envelope.id = value;
        }
        return true;
    }

    bool Open(bool object)
    {
        if (m_depth == 0) {
            m_topIsObject = object;
            m_envelope.isObject = object;
        } else if (m_depth == 1 && m_topIsObject) {
            if (m_topKey == "id") {
                m_envelope.hasId = true;
                m_envelope.id = nullptr;
            }
            if (m_topKey == "params")
                m_paramsIsObject = object;
        }
        ++m_depth;
        if (m_depth > m_limit && !m_foundDeep) {
            m_foundDeep = true;
            if (m_topIsObject && m_depth > 1) {
                m_envelope.deepMember = m_topKey;
                if (m_topKey == "params" && m_paramsIsObject && m_depth > 2)
                    m_envelope.deepParamsMember = m_paramsKey;
            }
        }
        return true;
    }

    bool Close()
    {
        if (m_depth > 0)
            --m_depth;
        return true;
    }

    RequestEnvelope& m_envelope;
    std::size_t m_limit;
    std::size_t m_depth = 0;
    bool m_topIsObject = false;
    bool m_paramsIsObject = false;
    bool m_foundDeep = false;
    std::string m_topKey;
    std::string m_paramsKey;
};

const char* const kUnreadableText = "The request could not be read.";

}  // namespace

std::string NestingLimitMessage()
{
    return "Request nesting exceeds the limit of " + std::to_string(kMaxJsonNesting) + " levels.";
}

BoundedJson ParseBoundedJson(std::string_view text, std::size_t limit)
{
    BoundedJson result;
    result.deep = sw::JsonNestsDeeperThan(text, limit);
    // What is wrong is told by the scan, which copies no token: the
    // library's message quotes the whole failing token, however long, and
    // builds a number before it finds it out of range.
    const JsonSyntaxFault fault = DiagnoseJsonSyntax(text);
    if (fault.syntax != JsonSyntax::Valid) {
        result.status = BoundedJsonStatus::NotJson;
        result.error = JsonSyntaxMessage(text, fault);
        return result;
    }
    if (!result.deep) {
        try {
            result.value = nlohmann::json::parse(text.begin(), text.end());
            result.status = BoundedJsonStatus::Parsed;
        } catch (const std::exception&) {
            // The scan passed it: only memory can run out here.
            result.status = BoundedJsonStatus::NotJson;
            result.error = kUnreadableText;
        }
        return result;
    }
    EnvelopeReader reader(result.envelope, limit);
    bool parsed = false;
    try {
        parsed = nlohmann::json::sax_parse(text.begin(), text.end(), &reader);
    } catch (const std::exception&) {
    }
    if (!parsed) {
        result.status = BoundedJsonStatus::NotJson;
        result.error = kUnreadableText;
        result.envelope = RequestEnvelope();
        return result;
    }
    result.status = BoundedJsonStatus::TooDeep;
    return result;
}

bool JsonNestsPastBound(std::string_view text, std::size_t limit) { return sw::JsonNestsDeeperThan(text, limit); }

}  // namespace swmcp
