// The window started outside a desktop session, which sets no XDG_RUNTIME_DIR (a container,
// su, ssh): the program gives Qt a private runtime folder itself, so that Qt does not warn.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "desktop/runtime_folder.h"
#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

// What the window writes to standard error in its first two seconds, offscreen, with the
// environment given before it.
std::string WindowStartUpMessages(const std::string& environment)
{
    return RunCommand("env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen " + environment + " timeout 2 " +
                      ShellQuote(kTavrikPath) + " 2>&1 >/dev/null")
        .output;
}

TEST(WindowProgram, StartsOutsideADesktopSessionWithoutAWarning)
{
    const CTempDir tmp;
    EXPECT_EQ(WindowStartUpMessages(""), "");
    // Where the system has no /run/user/UID for the user: runtime-USER in TMPDIR, made private.
    EXPECT_EQ(WindowStartUpMessages("TMPDIR=" + ShellQuote(tmp.Path())), "");
    const std::string session = "/run/user/" + std::to_string(getuid());
    if (!std::filesystem::exists(session)) {
        EXPECT_EQ(tmp.List().size(), 1u) << "no runtime folder made in TMPDIR";
    }
}

bool IsPrivateFolderOfOurs(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 07777) == 0700;
}

struct PlantedFolder {
    const char* name;
    const char* make; // shell commands run in the temporary folder; $1 is the planted path
    bool used;        // whether the folder is taken (made when missing, for runtime-USER)
};

void PrintTo(const PlantedFolder& p, std::ostream* os) { *os << p.name; }

const PlantedFolder kPlantedFolders[] = {
    {"None", "true", true},
    {"PrivateFolder", "mkdir -m 0700 \"$1\"", true},
    {"OpenToOthers", "mkdir -m 0777 \"$1\" && chmod 0777 \"$1\"", false},
    {"LinkToAPrivateFolder", "mkdir -m 0700 elsewhere && ln -s elsewhere \"$1\"", false},
    {"File", ": > \"$1\"", false},
};

void Plant(const PlantedFolder& planted, const CTempDir& in, const std::string& path)
{
    ASSERT_EQ(RunCommand("cd " + ShellQuote(in.Path()) + " && sh -c " + ShellQuote(planted.make) + " sh " +
                         ShellQuote(path))
                  .exitCode,
              0);
}

class RuntimeFolderPlanted : public ::testing::TestWithParam<PlantedFolder> {};

// Planted as runtime-USER in the temporary folder, with no session folder.
TEST_P(RuntimeFolderPlanted, InTheTemporaryFolderIsUsedOnlyWhenItIsAPrivateFolderOfTheUsers)
{
    const CTempDir tmp;
    const std::string planted = tmp.File("runtime-someone");
    Plant(GetParam(), tmp, planted);
    const std::string chosen = ChooseRuntimeFolder(tmp.File("no-session"), tmp.Path(), "someone");
    EXPECT_TRUE(IsPrivateFolderOfOurs(chosen)) << chosen;
    EXPECT_EQ(chosen == planted, GetParam().used) << chosen;
    EXPECT_THAT(chosen, ::testing::StartsWith(planted));
}

// Planted as the session folder; the None case has none.
TEST_P(RuntimeFolderPlanted, AsTheSessionFolderIsUsedOnlyWhenItIsAPrivateFolderOfTheUsers)
{
    const CTempDir tmp;
    const std::string session = tmp.File("session");
    Plant(GetParam(), tmp, session);
    const std::string chosen = ChooseRuntimeFolder(session, tmp.Path(), "someone");
    EXPECT_TRUE(IsPrivateFolderOfOurs(chosen)) << chosen;
    const bool sessionUsed = GetParam().used && std::string(GetParam().name) != "None";
    EXPECT_EQ(chosen, sessionUsed ? session : tmp.File("runtime-someone"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, RuntimeFolderPlanted, ::testing::ValuesIn(kPlantedFolders),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrik::testing
