#pragma once
// The small icons of the footer entries of the selection window. They belong to the window, not
// to the installation, and are drawn at the screen's pixel density.
#include <QPixmap>

namespace kv {

enum class FooterIcon { RemoteMaintenance, Homepage, WebUpdate, Exit, AbxImport };

// The icon at size × size device-independent pixels for the given pixel ratio.
QPixmap DrawFooterIcon(FooterIcon icon, int size, qreal pixelRatio);

}  // namespace kv
