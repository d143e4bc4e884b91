// A shared library opened by its soname on first use rather than linked, for
// a library (and the libraries behind it) that the program needs only once
// the user asks for what it does, not before the first window. The library
// stays loaded for the rest of the process: worker threads it started (a
// name lookup left running, say) may still be inside it at exit.
#pragma once

#include <mutex>
#include <string>

namespace swplatform {

class LoadedLibrary {
public:
    // Nothing is loaded until Open or Resolve.
    explicit LoadedLibrary(std::string soname);
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    const std::string& Soname() const { return m_soname; }

    // Opens the library the first time any thread asks (the others wait for
    // that first attempt, whose result stands for the run); false when it
    // cannot be loaded, with `error` naming the library and the loader's
    // reason.
    bool Open(std::string& error);

    // Points `function` at the library's symbol `name` (opening the library
    // first); false when either is missing, with `error` naming the library,
    // the symbol and the loader's reason, and `function` left as it was.
    // `Function` is the function's pointer type, decltype(&name) from the
    // library's own header.
    template <typename Function>
    bool Resolve(const char* name, Function& function, std::string& error)
    {
        void* address = Symbol(name, error);
        if (address == nullptr)
            return false;
        function = reinterpret_cast<Function>(address);
        return true;
    }

private:
    void* Symbol(const char* name, std::string& error);

    std::string m_soname;
    std::once_flag m_opened;
    void* m_handle = nullptr;
    std::string m_openError;
};

}  // namespace swplatform
