#pragma once
// Wine made ready ahead of the first start of a Windows program. First the user's Wine prefix:
// Wine makes it at the first program it runs, which takes seconds (up to a minute on a slow
// machine) that would otherwise fall after the user's click. Made in the background at low
// priority by `wineboot -i`; the prefix counts as made once that has ended and Wine has written
// the prefix's registry files (when its server ends, or at its next periodic save while other
// Windows programs keep it running), and never waits for other Windows programs. Once it is made
// the starter is made ready (MakeStarterReady). What Wine writes meanwhile goes to the support
// log, shortened, never to the terminal.

namespace kv {

// Starts making the prefix when Wine is installed and the prefix is not there yet; once made,
// makes the starter ready. Otherwise makes the starter ready at once. Call on the user-interface
// thread.
void MakeWineReadyAhead();

// True while the prefix is being made, by this program or by another Kuvero Start of the user (a
// lock file in the user's cache folder tells).
bool WinePrefixBeingMade();

// Waits for a prefix being made, the windows painting and the selection window showing a note
// meanwhile; returns at once when none is. Every start of a Windows program waits here: started
// programs would otherwise race Wine's own set-up of the prefix.
void AwaitWinePrefix();

}  // namespace kv
