// A transaction that rolls back unless it was committed: leaving the scope
// early, on any failure path, undoes every change made inside it. Begun
// while another transaction is open, it becomes a savepoint inside that one:
// its commit keeps its changes for the outer transaction to decide on, its
// rollback undoes only its own.
#pragma once

#include "platform/db/db_result.h"

namespace plat {

class Database;

enum class TransactionKind {
    Deferred,  // takes locks as statements need them (for reads)
    Immediate, // takes the write lock at once, so check-then-write is atomic
               // (a nested one has the outer transaction's locks)
};

class Transaction {
public:
    explicit Transaction(Database& database) : m_database(database) {}
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    DbResult Begin(TransactionKind kind = TransactionKind::Immediate);
    DbResult Commit();
    void Rollback();
    bool IsActive() const { return m_active; }

private:
    Database& m_database;
    bool m_active = false;
    bool m_nested = false;
};

} // namespace plat
