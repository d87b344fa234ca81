#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace tavrik::testing {

namespace fs = std::filesystem;

namespace {

// A UTF-8 path as the file system's own: on Windows a narrow path would be read in the ANSI
// code page.
fs::path Utf8Path(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

} // namespace

CTempDir::CTempDir()
{
#ifdef _WIN32
    // No mkdtemp: a fresh name is tried until one is free.
    std::random_device noise;
    for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
        const fs::path candidate = fs::temp_directory_path() / ("tavrik-test-" + std::to_string(noise()));
        std::error_code error;
        if (fs::create_directory(candidate, error)) path = candidate.string();
    }
    if (path.empty()) throw std::runtime_error("no temporary folder could be made");
#else
    std::string pattern = (fs::temp_directory_path() / "tavrik-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path = pattern;
#endif
}

CTempDir::~CTempDir()
{
    std::error_code ignored;
    // Give back write and search permission that a test may have taken away.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored)) {
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
#ifdef _WIN32
        // A read-only file cannot be removed on Windows until the attribute is cleared.
        else
            fs::permissions(it->path(), fs::perms::owner_write, fs::perm_options::add, ignored);
#endif
    }
    fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(path, ignored);
}

CCurrentTempDir::CCurrentTempDir() : previous(fs::current_path()) { fs::current_path(Utf8Path(Path())); }

CCurrentTempDir::~CCurrentTempDir()
{
    std::error_code ignored;
    fs::current_path(previous, ignored);
}

std::string CTempDir::File(const std::string& name) const { return path + "/" + name; }

std::vector<std::string> CTempDir::List() const
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(path)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void WriteFileBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(Utf8Path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(Utf8Path(path), std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadFileText(const std::string& path)
{
    const std::vector<std::uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

} // namespace tavrik::testing
