#pragma once

namespace tavrik::bench {

// Watches the Qt application (which must exist) for the first paint of a dialog window; once
// that paint has finished, writes the CLOCK_MONOTONIC time in nanoseconds as a line to
// standard output and ends the process at once, so that the start-up is all that is measured.
void ExitWhenADialogIsShown();
// The same, for the first paint of a dialog whose report list (QTreeWidget) holds at least
// `rows` rows.
void ExitWhenAListIsShown(int rows);

} // namespace tavrik::bench
