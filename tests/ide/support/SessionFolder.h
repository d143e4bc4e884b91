// A session folder as the IDE prepares it, for the inline-session tests:
// <temp>/inline-sessions/<id>/ (both 0700) with exchange.svg, the
// descriptor and an empty lifecycle file (all 0600).
#pragma once

#include <string>

namespace ideTest {

inline constexpr const char* kSessionId = "3f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f";

class SessionFolder {
public:
    explicit SessionFolder(const std::string& sessionId = kSessionId, const std::string& host = "R&D");
    ~SessionFolder();
    SessionFolder(const SessionFolder&) = delete;
    SessionFolder& operator=(const SessionFolder&) = delete;

    const std::string& Base() const { return m_base; }
    std::string Folder() const;
    std::string Exchange() const { return Folder() + "/exchange.svg"; }
    std::string File(const std::string& name) const { return Folder() + "/" + name; }

    // The descriptor text the IDE writes for this session and host.
    static std::string Descriptor(const std::string& sessionId, const std::string& host);
    // Writes (replacing) a file of the session with mode 0600.
    void Write(const std::string& name, const std::string& bytes) const;
    std::string Read(const std::string& name) const;
    bool Exists(const std::string& name) const;
    // Permission bits of a file or folder of the session.
    unsigned Mode(const std::string& name) const;
    // Names in the session folder, sorted.
    std::string Listing() const;

private:
    std::string m_base;
    std::string m_sessionId;
};

}  // namespace ideTest
