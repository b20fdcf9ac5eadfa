// Must not compile: the core libraries cannot see the headers of the windows in kv_gui.
#include "selection/gui/frmAuswahlKanton.h"
