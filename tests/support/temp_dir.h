#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tavrik::testing {

// A fresh folder under the system's temporary folder, removed with everything in it.
class CTempDir {
public:
    CTempDir();
    ~CTempDir();
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::string& Path() const { return path; }
    // Path() + "/" + name.
    std::string File(const std::string& name) const;
    // The names in the folder, sorted (to find stray temporary files).
    std::vector<std::string> List() const;

private:
    std::string path;
};

// A CTempDir that is the current folder while it lives; the previous current folder comes back.
class CCurrentTempDir : public CTempDir {
public:
    CCurrentTempDir();
    ~CCurrentTempDir();

private:
    std::filesystem::path previous;
};

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);
std::vector<std::uint8_t> ReadFileBytes(const std::string& path);
// The file's bytes as a string (a program's output, a text file).
std::string ReadFileText(const std::string& path);

} // namespace tavrik::testing
