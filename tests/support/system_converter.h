#pragma once

#ifndef _WIN32
#include <iconv.h>

#include <optional>
#include <string>

namespace tavrik::testing {

// The C library's iconv as an oracle of text encodings, for one text at a time: `to` and `from`
// are its encoding names.
class SystemConverter {
public:
    SystemConverter(const char* to, const char* from) : cd(iconv_open(to, from)) {}
    ~SystemConverter()
    {
        if (ok()) iconv_close(cd);
    }
    SystemConverter(const SystemConverter&) = delete;
    SystemConverter& operator=(const SystemConverter&) = delete;
    bool ok() const { return cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted, or nothing when any of it does not convert.
    std::optional<std::string> Convert(std::string input)
    {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        std::string out(input.size() * 4 + 8, '\0');
        char* in = input.data();
        std::size_t inLeft = input.size();
        char* outPtr = out.data();
        std::size_t outLeft = out.size();
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) return std::nullopt;
        out.resize(out.size() - outLeft);
        return out;
    }

private:
    iconv_t cd;
};

} // namespace tavrik::testing

#endif
