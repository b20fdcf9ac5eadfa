#include "startup/MultiUserGate.h"

#include "startup/AppState.h"

namespace kv {

// Placeholder until the login is in place: sets the user database path only.
void PassMultiUserGate() { App().UserDatabasePath = App().DatabaseFolder + QStringLiteral("\\BKTO.tax"); }

}  // namespace kv
