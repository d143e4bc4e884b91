#include "platform/LoadedLibrary.h"

#include <utility>

#include <dlfcn.h>

namespace swplatform {

namespace {

// dlerror's text for the calling thread's last failure, or `otherwise` when
// the loader gave none.
std::string LoaderReason(const char* otherwise)
{
    const char* reason = ::dlerror();
    return reason != nullptr ? reason : otherwise;
}

}  // namespace

LoadedLibrary::LoadedLibrary(std::string soname) : m_soname(std::move(soname)) {}

bool LoadedLibrary::Open(std::string& error)
{
    // dlerror's text belongs to the thread that failed: it is taken here, in
    // the one attempt, and kept for every later caller.
    std::call_once(m_opened, [this] {
        ::dlerror();
        m_handle = ::dlopen(m_soname.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (m_handle == nullptr)
            m_openError = m_soname + " could not be loaded: " + LoaderReason("no reason given");
    });
    if (m_handle == nullptr) {
        error = m_openError;
        return false;
    }
    return true;
}

void* LoadedLibrary::Symbol(const char* name, std::string& error)
{
    if (!Open(error))
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(m_handle, name);
    if (address == nullptr)
        error = m_soname + " has no function " + name + ": " + LoaderReason("the symbol's address is null");
    return address;
}

}  // namespace swplatform
