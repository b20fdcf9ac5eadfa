#pragma once
// The window of the demo canton program: which canton, tax year and kind of taxpayer it
// stands for, and the command line it was started with.
#include <QStringList>
#include <QWidget>
#include <optional>

#include "CantonIdentity.h"

namespace kv::demo {

class CantonWindow : public QWidget {
    Q_OBJECT
  public:
    CantonWindow(const QString& programPath, const std::optional<CantonIdentity>& identity,
                 const QStringList& arguments);
};

}  // namespace kv::demo
