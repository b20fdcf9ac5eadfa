#include "selection/FooterActions.h"

namespace kv {

// Placeholders until the footer actions are in place.
QString RemoteSupportProgramPath() { return {}; }
QString HomepageUrl() { return {}; }
void OpenHomepage() {}
void StartRemoteMaintenance() {}
bool StartWebUpdate() { return false; }

}  // namespace kv
