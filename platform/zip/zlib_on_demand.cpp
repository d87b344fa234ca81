// zlib loaded when the first archive is inflated, instead of by the system's loader at every
// start: most runs read no KMZ, and loading a library costs a short run some 3 %. The functions
// of zlib that the zip reader calls are defined here and hand each call on to the system's
// shared library, found by its name the first time; they are hidden, so that no other library
// of the process takes them for zlib's own.
#include <atomic>
#include <new>
#include <zlib.h>

#include "platform/on_demand_library.h"

namespace {

struct ZlibFunctions {
    decltype(&::inflateInit2_) initialize = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) inflateEnd = nullptr;
    decltype(&::crc32_z) crc32 = nullptr;
};

using tavrik::FindFunction;

// The library's functions, loaded the first time.
const ZlibFunctions& Zlib()
{
    static std::atomic<const ZlibFunctions*> loaded{nullptr};
    if (const ZlibFunctions* const functions = loaded.load()) return *functions;
    void* const library = tavrik::OpenOnDemand("libz.so.1");
    static ZlibFunctions f;
    const bool all = FindFunction(library, "inflateInit2_", f.initialize) && FindFunction(library, "inflate", f.inflate) &&
                     FindFunction(library, "inflateEnd", f.inflateEnd) && FindFunction(library, "crc32_z", f.crc32);
    if (!all) throw std::bad_alloc(); // a library of that name without zlib's functions: none
    loaded = &f;
    return f;
}

} // namespace

extern "C" {

int ZEXPORT inflateInit2_(z_streamp strm, int windowBits, const char* version, int streamSize)
{
    return Zlib().initialize(strm, windowBits, version, streamSize);
}

int ZEXPORT inflate(z_streamp strm, int flush) { return Zlib().inflate(strm, flush); }

int ZEXPORT inflateEnd(z_streamp strm) { return Zlib().inflateEnd(strm); }

uLong ZEXPORT crc32_z(uLong crc, const Bytef* buf, z_size_t len) { return Zlib().crc32(crc, buf, len); }

} // extern "C"
