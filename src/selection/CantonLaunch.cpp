#include "selection/CantonLaunch.h"

namespace kv {

// Placeholder until the launch and its download road are in place.
LaunchOutcome LaunchSelectedCanton(bool) { return LaunchOutcome::KeepWindow; }

}  // namespace kv
