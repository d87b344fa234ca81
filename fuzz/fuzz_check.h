#pragma once

#include <cstdio>
#include <cstdlib>

namespace tavrik::fuzz {

// A property of the code under test that an input broke: say which, then abort so that
// libFuzzer keeps the input as a crash.
[[noreturn]] inline void PropertyBroken(const char* property, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: property broken: %s\n", file, line, property);
    std::abort();
}

} // namespace tavrik::fuzz

#define FUZZ_CHECK(condition) \
    ((condition) ? static_cast<void>(0) : ::tavrik::fuzz::PropertyBroken(#condition, __FILE__, __LINE__))
