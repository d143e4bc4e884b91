// Document services that answer every question with one button and say on
// stderr what they answered, under the program's name: a run of the
// benchmarks that drive the editor's windows never waits for a person, and
// an unexpected question is seen.
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <wx/defs.h>
#include <wx/string.h>

#include "svg/document/DocumentServices.h"

namespace document_test_support {

class AnsweringServices : public swsvg::DocumentServices {
public:
    // `answer`: wxYES, wxNO or wxOK.
    AnsweringServices(std::string program, int answer) : m_program(std::move(program)), m_answer(answer) {}

    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        const char* word = m_answer == wxYES ? "Yes" : m_answer == wxNO ? "No" : "OK";
        std::fprintf(stderr, "%s: answered %s to: %s\n", m_program.c_str(), word, message.utf8_string().c_str());
        return m_answer;
    }

private:
    std::string m_program;
    int m_answer;
};

}  // namespace document_test_support
