#pragma once
// The user's Wine prefix made ahead of the first start of a Windows program: Wine makes it at the
// first program it runs, which takes seconds (up to a minute on a slow machine) that would
// otherwise fall after the user's click. Made in the background at low priority; once it is
// there the starter is made ready (PrepareWindowsProgramStart).

namespace kv {

// Starts making the prefix when Wine is installed and the prefix is not there yet; once made,
// makes the starter ready. Otherwise makes the starter ready at once. Call on the user-interface
// thread.
void PrepareWindowsProgramsAhead();

// True while the prefix is being made.
bool WinePrefixBeingMade();

// Waits for a prefix being made, the windows painting and the selection window showing a note
// meanwhile; returns at once when none is. Started programs would otherwise race Wine's own
// set-up of the prefix.
void AwaitWinePrefix();

}  // namespace kv
