#pragma once
// The texts of the installation check in German, French and Italian.
#include <QString>

namespace kv {

// Text of id in language (1 de, 2 fr, 3 it; anything else German); the id itself when unknown.
QString CheckText(const char* id, int language);

}  // namespace kv
