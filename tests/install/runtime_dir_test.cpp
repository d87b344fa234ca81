// The window started as ./run.sh starts it, in a session without XDG_RUNTIME_DIR (a
// container, su): through scripts/with-runtime-dir.sh, which gives it a private folder.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/install/install_paths.h"
#include "tests/support/command_output.h"
#include "tests/support/temp_dir.h"

namespace tavrik::testing {
namespace {

const std::string kWrapper = kSourceDir + "/scripts/with-runtime-dir.sh";

// What the window writes to standard error in its first two seconds, offscreen.
std::string WindowStartUpMessages(const std::string& launcher)
{
    return RunCommand("env -u XDG_RUNTIME_DIR QT_QPA_PLATFORM=offscreen timeout 2 " + launcher + " " +
                      ShellQuote(kTavrikPath) + " 2>&1 >/dev/null")
        .output;
}

TEST(RunScript, WindowStartsWithoutTheRuntimeFolderWarning)
{
    // Without the wrapper Qt warns, so the check below can see the warning.
    ASSERT_THAT(WindowStartUpMessages(""), ::testing::HasSubstr("XDG_RUNTIME_DIR"));
    EXPECT_EQ(WindowStartUpMessages(ShellQuote(kWrapper)), "");
}

// How to run a command where the session has no /run/user/UID, so that the wrapper looks in
// TMPDIR: as it is when the system made none, else in a mount namespace of its own (as the
// mapped root of a user namespace) over a fresh tmpfs. Empty with `usable` false when neither.
struct SessionWithoutRunUser {
    bool usable = true;
    std::string prefix;
};

SessionWithoutRunUser WithoutSessionFolder()
{
    if (!std::filesystem::exists("/run/user/" + std::to_string(getuid()))) return {};
    const std::string prefix = "unshare --mount --map-root-user sh -c " +
                               ShellQuote("mount -t tmpfs tmpfs /run/user && exec \"$0\" \"$@\"") + " ";
    if (RunCommand(prefix + "true 2>/dev/null").exitCode != 0) return {false, ""};
    return {true, prefix};
}

std::string WithoutSessionFolders(const std::string& command) { return WithoutSessionFolder().prefix + command; }

// The folder the wrapper hands on with TMPDIR pointing at `tmp`.
std::string ChosenRuntimeFolder(const std::string& tmp)
{
    CommandResult r = RunCommand(WithoutSessionFolders("env -u XDG_RUNTIME_DIR TMPDIR=" + ShellQuote(tmp) + " " +
                                                       ShellQuote(kWrapper) + " sh -c 'printf %s \"$XDG_RUNTIME_DIR\"'"));
    EXPECT_EQ(r.exitCode, 0);
    return r.output;
}

bool IsPrivateFolderOfOurs(const std::string& path)
{
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & 07777) == 0700;
}

// The user's name as the wrapper sees it there.
std::string UserName() { return RunCommand(WithoutSessionFolders("sh -c 'id -un | tr -d \"\\n\"'")).output; }

struct PlantedFolder {
    const char* name;
    const char* make; // shell commands run in the temporary folder; $1 is runtime-USER
    bool used;        // whether the wrapper takes runtime-USER (made by itself when missing)
};

void PrintTo(const PlantedFolder& p, std::ostream* os) { *os << p.name; }

class RuntimeFolderPlanted : public ::testing::TestWithParam<PlantedFolder> {};

TEST_P(RuntimeFolderPlanted, IsUsedOnlyWhenItIsAPrivateFolderOfTheUsers)
{
    if (!WithoutSessionFolder().usable)
        GTEST_SKIP() << "/run/user/" << getuid() << " exists and no mount namespace can hide it";
    const CTempDir tmp;
    const std::string planted = tmp.File("runtime-" + UserName());
    ASSERT_EQ(RunCommand("cd " + ShellQuote(tmp.Path()) + " && sh -c " + ShellQuote(GetParam().make) + " sh " +
                         ShellQuote(planted))
                  .exitCode,
              0);
    const std::string chosen = ChosenRuntimeFolder(tmp.Path());
    EXPECT_TRUE(IsPrivateFolderOfOurs(chosen)) << chosen;
    EXPECT_EQ(chosen == planted, GetParam().used) << chosen;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RuntimeFolderPlanted,
    ::testing::Values(PlantedFolder{"None", "true", true},
                      PlantedFolder{"PrivateFolder", "mkdir -m 0700 \"$1\"", true},
                      PlantedFolder{"OpenToOthers", "mkdir -m 0777 \"$1\" && chmod 0777 \"$1\"", false},
                      PlantedFolder{"LinkToAPrivateFolder", "mkdir -m 0700 elsewhere && ln -s elsewhere \"$1\"", false},
                      PlantedFolder{"File", ": > \"$1\"", false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tavrik::testing
