// A library opened on first use: what is missing (the library or one of its
// functions) comes back as an error naming it and the loader's reason, and
// the failure stands for the run on every thread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>

#include "platform/LoadedLibrary.h"

namespace {

using StringLength = decltype(&std::strlen);

TEST(LoadedLibrary, WhatIsMissingIsNamedWithTheLoadersReason)
{
    struct Case {
        const char* soname;
        const char* function;
        bool resolves;
        // Parts of the error, in order.
        std::string named;
        const char* reason;
    };
    const Case cases[] = {
        {"libsw-nowhere.so.7", "strlen", false, "libsw-nowhere.so.7 could not be loaded: ",
         "cannot open shared object file"},
        {"libc.so.6", "sw_no_such_function", false, "libc.so.6 has no function sw_no_such_function: ",
         "undefined symbol: sw_no_such_function"},
        {"libc.so.6", "strlen", true, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.function);
        swplatform::LoadedLibrary library(c.soname);
        StringLength length = nullptr;
        std::string error;
        EXPECT_EQ(library.Resolve(c.function, length, error), c.resolves);
        if (c.resolves) {
            ASSERT_NE(length, nullptr);
            EXPECT_EQ(length("seven.."), 7u);
            EXPECT_EQ(error, "");
            continue;
        }
        EXPECT_EQ(length, nullptr) << "a failed look-up leaves the pointer as it was";
        EXPECT_EQ(error.rfind(c.named, 0), 0u) << error;
        EXPECT_NE(error.find(c.reason, c.named.size()), std::string::npos) << error;

        // Asked again from another thread, whose own loader error is empty,
        // the library gives the same whole reason.
        std::string again;
        std::thread other([&] { library.Resolve(c.function, length, again); });
        other.join();
        EXPECT_EQ(again, error);
    }
}

}  // namespace
