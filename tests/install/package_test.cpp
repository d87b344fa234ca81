// The Debian package that debian/rules makes of the build under test (the fixture
// InstallPackageIsBuilt makes it): its metadata, lintian's verdict, its files unpacked into a
// temporary root, and whether apt can install it.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

// The one .deb the fixture left in its folder.
std::string PackagePath()
{
    std::string found;
    for (const auto& entry : fs::directory_iterator(TAVRIK_PACKAGE_DIR))
        if (entry.path().extension() == ".deb") {
            EXPECT_TRUE(found.empty()) << "more than one package in " << TAVRIK_PACKAGE_DIR;
            found = entry.path().string();
        }
    EXPECT_FALSE(found.empty()) << "no package in " << TAVRIK_PACKAGE_DIR;
    return found;
}

std::string Field(const std::string& name)
{
    const CommandResult r = RunCommand("dpkg-deb -f " + ShellQuote(PackagePath()) + " " + name);
    EXPECT_EQ(r.exitCode, 0);
    return r.output.empty() ? r.output : r.output.substr(0, r.output.size() - 1);
}

TEST(DebianPackage, IsNamedAndVersionedForThisBuildAndMachine)
{
    const std::string architecture = RunCommand("dpkg --print-architecture | tr -d '\\n'").output;
    EXPECT_EQ(fs::path(PackagePath()).filename(), "tavrik_" + kVersion + "_" + architecture + ".deb");
    EXPECT_EQ(Field("Package"), "tavrik");
    EXPECT_EQ(Field("Version"), kVersion);
    EXPECT_EQ(Field("Architecture"), architecture);
}

// The package names of a Depends field ("a (>= 1), b | c" gives a, b, c).
std::vector<std::string> DependedOn(const std::string& field)
{
    std::vector<std::string> names;
    static const std::regex name(R"((?:^|[,|]\s*)([a-z0-9][a-z0-9+.-]*))");
    for (auto it = std::sregex_iterator(field.begin(), field.end(), name); it != std::sregex_iterator(); ++it)
        names.push_back((*it)[1]);
    return names;
}

// expat and zlib are loaded by name when a map file needs them, which dpkg-shlibdeps cannot see:
// the package names them itself.
TEST(DebianPackage, DependsOnTheQtWidgetsRuntimeItsPluginsTheFontAndTheParsersItLoads)
{
    const std::string depends = Field("Depends");
    EXPECT_THAT(DependedOn(depends),
                ::testing::IsSupersetOf({"libqt6widgets6", "libqt6gui6", "libqt6core6", "qt6-qpa-plugins",
                                         "fonts-ipafont-gothic", "libexpat1", "zlib1g"}))
        << depends;
}

TEST(DebianPackage, PassesLintianSaveForThePlaceholderAddress)
{
    ASSERT_TRUE(HasProgram("lintian")) << "lintian is missing; run scripts/install-deps.sh";
    const CommandResult r = RunCommand("lintian --fail-on none --no-tag-display-limit " + ShellQuote(PackagePath()) +
                                       " 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The project has no mail address yet: the maintainer is tavrik@invalid, which lintian
    // flags in the control file and in the changelog. Every other error or warning counts.
    const std::set<std::string> placeholder = {"bogus-mail-host", "bogus-mail-host-in-debian-changelog"};
    static const std::regex tagLine(R"(^([EW]): tavrik[^:]*: ([a-z0-9.+-]+))");
    std::istringstream lines(r.output);
    std::set<std::string> placeholderSeen;
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, tagLine)) continue;
        if (placeholder.count(m[2]) != 0) placeholderSeen.insert(m[2]);
        else ADD_FAILURE() << line;
    }
    EXPECT_EQ(placeholderSeen, placeholder) << "lintian did not look at the package as expected:\n" << r.output;
}

// What the package holds under /usr: what `cmake --install` installs, with Debian's own files
// of the documentation folder (the README compressed, as dh_compress does with long files).
std::vector<std::string> PackagedFiles()
{
    std::vector<std::string> files;
    for (const std::string& file : InstalledFiles())
        files.push_back(file == "share/doc/tavrik/README.md" ? file + ".gz" : file);
    files.emplace_back("share/doc/tavrik/copyright");
    files.emplace_back("share/doc/tavrik/changelog.gz");
    return files;
}

class UnpackedPackage : public ::testing::Test {
protected:
    void SetUp() override
    {
        const CommandResult r =
            RunCommand("dpkg-deb -x " + ShellQuote(PackagePath()) + " " + ShellQuote(root.Path()) + " 2>&1");
        ASSERT_EQ(r.exitCode, 0) << r.output;
    }

    std::string InUsr(const std::string& relative) const { return root.File("usr/" + relative); }

    CTempDir root;
};

TEST_F(UnpackedPackage, HoldsEveryInstalledFileUnderUsrAndNothingElse)
{
    for (const std::string& file : PackagedFiles())
        EXPECT_TRUE(fs::is_regular_file(InUsr(file))) << "/usr/" << file << " is not in the package";
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root.Path())) {
        if (entry.is_directory()) continue;
        ++files;
        EXPECT_EQ(fs::relative(entry.path(), root.Path()).begin()->string(), "usr") << entry.path();
    }
    EXPECT_EQ(files, PackagedFiles().size()) << "the package holds files that are not listed";
}

// The licence paragraphs of debian/copyright, unindented, are LICENSE's below its copyright line.
TEST_F(UnpackedPackage, CarriesTheLicenceOfTheSourceTreeInItsCopyrightFile)
{
    std::ifstream license(kSourceDir + "/LICENSE");
    std::string expected;
    bool pastCopyright = false;
    for (std::string line; std::getline(license, line);) {
        if (pastCopyright) expected += line + "\n";
        if (line == "Copyright (c) 2026 The Tavrik authors") pastCopyright = true;
    }
    ASSERT_TRUE(pastCopyright) << "LICENSE lacks the copyright line";

    std::ifstream copyright(InUsr("share/doc/tavrik/copyright"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(copyright, line);) lines.push_back(line);
    // The stand-alone licence paragraph: the last "License: Expat", then its indented lines.
    std::string text;
    const auto last = std::find(lines.rbegin(), lines.rend(), "License: Expat");
    ASSERT_NE(last, lines.rend()) << "no Expat licence paragraph";
    for (auto it = last.base(); it != lines.end() && it->starts_with(" "); ++it)
        text += (*it == " ." ? "" : it->substr(1)) + "\n";
    EXPECT_EQ("\n" + text, expected);
}

TEST_F(UnpackedPackage, HoldsStrippedProgramsThatRun)
{
    for (const std::string& program : kInstalledPrograms) EXPECT_TRUE(IsStripped(InUsr(program))) << program;
    const CommandResult version = RunCommand(ShellQuote(InUsr("bin/tavrik-cli")) + " --version");
    EXPECT_EQ(version.output, "tavrik-cli " + kVersion + "\nCopyright (c) 2026 The Tavrik authors\nMIT License\n");
}

TEST_F(UnpackedPackage, HoldsAValidDesktopEntryAndMetadata)
{
    ASSERT_TRUE(HasProgram("desktop-file-validate")) << "desktop-file-validate is missing; run scripts/install-deps.sh";
    const CommandResult entry =
        RunCommand("desktop-file-validate " + ShellQuote(InUsr("share/applications/tavrik.desktop")) + " 2>&1");
    EXPECT_EQ(entry.exitCode, 0) << entry.output;
    EXPECT_EQ(entry.output, "");
    const CommandResult metadata = RunCommand("appstreamcli validate --no-net --strict " +
                                              ShellQuote(InUsr("share/metainfo/org.tavrik.tavrik.metainfo.xml")) +
                                              " 2>&1");
    EXPECT_EQ(metadata.exitCode, 0) << metadata.output;
}

TEST(DebianPackage, IsInstallableByApt)
{
    // A simulation: apt resolves the dependencies against this machine's packages and lists
    // what it would do, without installing anything. --reinstall, so that apt goes through the
    // installation also where this version is installed already ("Inst tavrik [1.1] (1.1 ...").
    const CommandResult r = RunCommand("apt-get install --simulate --reinstall " + ShellQuote(PackagePath()) + " 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, ::testing::ContainsRegex("Inst tavrik (\\[[^]]*\\] )?\\(" + kVersion + " "));
}

// Whoever builds it, root or a user: dpkg-deb records every entry as root's.
TEST(DebianPackage, HoldsEveryFileAsRoots)
{
    const CommandResult r = RunCommand("dpkg-deb --contents " + ShellQuote(PackagePath()) + " 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    std::size_t entries = 0;
    for (std::string line; std::getline(lines, line); ++entries) {
        std::istringstream fields(line);
        std::string mode, owner;
        fields >> mode >> owner;
        EXPECT_EQ(owner, "root/root") << line;
    }
    EXPECT_GT(entries, 0u) << r.output;
}

} // namespace
} // namespace tavrik::testing
