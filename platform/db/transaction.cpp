#include "platform/db/transaction.h"

#include "platform/db/database.h"

#include <string>

namespace plat {

namespace {

// One name serves every level: a release or rollback names the innermost
// savepoint of that name.
constexpr const char* kSavepoint = "qvro_nested";

} // namespace

Transaction::~Transaction()
{
    Rollback();
}

DbResult Transaction::Begin(TransactionKind kind)
{
    if (m_active)
        return { DbCode::Misuse, "the transaction has already begun" };
    m_nested = m_database.InTransaction();
    DbResult result = m_database.Execute(m_nested ? std::string("SAVEPOINT ") + kSavepoint
                                                  : kind == TransactionKind::Immediate ? "BEGIN IMMEDIATE" : "BEGIN DEFERRED");
    m_active = result.ok();
    return result;
}

DbResult Transaction::Commit()
{
    if (!m_active)
        return { DbCode::Misuse, "no transaction is active" };
    DbResult result = m_database.Execute(m_nested ? std::string("RELEASE ") + kSavepoint : "COMMIT");
    // A commit that fails (a reader's lock past the busy timeout, a full
    // disk) leaves the transaction open; the destructor rolls it back.
    if (result.ok())
        m_active = false;
    return result;
}

void Transaction::Rollback()
{
    if (!m_active)
        return;
    m_active = false;
    if (m_nested) {
        m_database.Execute(std::string("ROLLBACK TO ") + kSavepoint);
        m_database.Execute(std::string("RELEASE ") + kSavepoint);
    } else if (m_database.InTransaction()) {
        // A failed statement may have ended the transaction already.
        m_database.Execute("ROLLBACK");
    }
}

} // namespace plat
