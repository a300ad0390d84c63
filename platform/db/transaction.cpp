#include "platform/db/transaction.h"

#include "platform/db/database.h"

namespace plat {

Transaction::~Transaction()
{
    Rollback();
}

DbResult Transaction::Begin(TransactionKind kind)
{
    if (m_active)
        return { DbCode::Misuse, "the transaction has already begun" };
    DbResult result = m_database.Execute(kind == TransactionKind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    m_active = result.ok();
    return result;
}

DbResult Transaction::Commit()
{
    if (!m_active)
        return { DbCode::Misuse, "no transaction is active" };
    DbResult result = m_database.Execute("COMMIT");
    // A commit that fails (a reader's lock past the busy timeout, a full
    // disk) leaves the transaction open; the destructor rolls it back.
    if (result.ok())
        m_active = false;
    return result;
}

void Transaction::Rollback()
{
    if (m_active) {
        m_database.Execute("ROLLBACK");
        m_active = false;
    }
}

} // namespace plat
