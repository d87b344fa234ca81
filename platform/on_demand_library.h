#pragma once

// A shared library of the system loaded by its name the first time a function of it is needed,
// instead of by the system's loader at every start. The program depends on the library (the
// package names it, the build needs it), so what keeps it from loading is memory to map it in:
// raised as any allocation that fails, and tried again the next time.
#include <dlfcn.h>
#include <new>

namespace tavrik {

inline void* OpenOnDemand(const char* soname)
{
    void* const library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) throw std::bad_alloc();
    return library;
}

// Sets `function` to the library's function of that name; false when it has none.
template <typename Function> bool FindFunction(void* library, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(::dlsym(library, name));
    return function != nullptr;
}

} // namespace tavrik
