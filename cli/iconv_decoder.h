#pragma once

#ifndef _WIN32
#include <iconv.h>
#endif
#include <optional>
#include <string>
#include <string_view>

namespace tavrik::cli {

// Text in one of iconv's encodings to UTF-8. On Windows, which has no iconv, the two that the
// tool uses ("CP932" and "EUC-JP-MS") are decoded with the system's code page 932.
class CIconvDecoder {
public:
    explicit CIconvDecoder(const char* fromCode);
    ~CIconvDecoder();
    CIconvDecoder(const CIconvDecoder&) = delete;
    CIconvDecoder& operator=(const CIconvDecoder&) = delete;

    // The whole text decoded, or nothing when any of it does not decode.
    std::optional<std::string> DecodeAll(std::string_view bytes);

    // The text decoded; every byte that does not decode is shown as "\xNN" and decoding goes
    // on after it.
    std::string DecodeShowingInvalid(std::string_view bytes);

private:
    // Decodes from `bytes` as far as it can; returns how many bytes it took.
    std::size_t DecodePrefix(std::string_view bytes, std::string& decoded);

#ifdef _WIN32
    bool eucJp; // EUC-JP-MS, else CP932
#else
    iconv_t descriptor;
#endif
};

} // namespace tavrik::cli
