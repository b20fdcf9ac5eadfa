#pragma once
// What the engine's files share: the connection of a database and its record sets, and the
// database's own state.
#include <memory>

#include "storage/Database.h"
#include "storage/SqliteSupport.h"

namespace kv::db {
namespace detail {

// Connections are shared between a database and its record sets, so that a record set used after
// its database was closed reports 3420 rather than touching a closed handle.
struct Connection {
    ConnectionPtr db;
    QString path;  // as the caller gave it, for messages
};
using SharedConnection = std::shared_ptr<Connection>;

inline sqlite3* handleOf(const SharedConnection& connection) {
    if (!connection || !connection->db) Fail(Failure::ObjectInvalid);
    return connection->db.get();
}

}  // namespace detail

struct Database::Impl {
    detail::SharedConnection connection;
    bool pagesWalked = false;
};

}  // namespace kv::db
