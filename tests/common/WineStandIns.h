#pragma once
// Stand-ins for the Wine installation, so that a test holds whatever Wine the machine has: Wine
// answers a program it refuses with a different error on each kind of machine.
#include <QByteArray>
#include <QString>

#include "platform/WineInstallation.h"

namespace kv::test {

// Writes a `wine` into folder (to be put first on PATH) that answers a start as a Wine that
// refuses the program: it reads the request and gives the starter's report line report
// ("failed 1359", "ended c0000135"); with an empty report it ends with exit status 3 before any
// starter runs, as a Wine whose loader cannot run does. It answers --version with "wine-8.0".
void WriteRefusingWine(const QString& folder, const QByteArray& report);

// Writes into folder a 32-bit loader of Wine in the given state and returns its path, for
// KUVERO_WINE32_LOADER: none (Missing), one the kernel runs (Runs), one it refuses (CannotRun).
QString WriteWine32Loader(const QString& folder, wine::Bits32 state);

}  // namespace kv::test
