#pragma once
// What the installed Wine can run, found from what the installation holds. Debian's wine with
// wine64 runs 64-bit Windows programs; 32-bit ones need wine32 as well, whose 32-bit loader
// (/usr/lib/wine/wine, which Debian's /usr/bin/wine then always picks) runs only on a kernel that
// runs 32-bit programs. Wine answers a 32-bit program it cannot run with a different error on each
// kind of machine (193, 1359, an early end, no word at all), so a start's verdict rests on this
// finding, never on the answer.
//
// KUVERO_WINE32_LOADER, when set, names the 32-bit loader to look for instead of Debian's: the
// tests use it to stand for each state of an installation.

namespace kv::wine {

enum class Bits32 {
    Missing,   // no 32-bit loader: wine32 is not installed
    Runs,      // the kernel runs the 32-bit loader
    CannotRun  // installed, but the kernel refuses to run it (no 32-bit support)
};

// Looked for at each call: the 32-bit loader, if there, is started with --version, which takes a
// few milliseconds.
Bits32 ThirtyTwoBitSupport();

}  // namespace kv::wine
