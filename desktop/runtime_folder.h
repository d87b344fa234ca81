#pragma once

#include <string>

namespace tavrik {

// XDG_RUNTIME_DIR, the folder Qt keeps its runtime files in, for a start outside a desktop
// session (a container, su, ssh), which names none: Qt would fall back to a folder of its own
// with a warning on every start.

// The runtime folder to use: `session` (/run/user/UID) when it is a private folder of this
// user's; else runtime-USER in `temporary`, the folder Qt falls back to, made with mode 0700
// when missing, when it then is one (one that someone else made, or a link, is never used);
// else a new private folder in `temporary`. Empty when none could be had.
std::string ChooseRuntimeFolder(const std::string& session, const std::string& temporary, const std::string& user);

// Sets XDG_RUNTIME_DIR to ChooseRuntimeFolder of this user's session folder and TMPDIR (or
// /tmp) when it is not set; a folder the session names is left to Qt. Before Qt starts.
void SetRuntimeFolderIfNoneIsSet();

} // namespace tavrik
