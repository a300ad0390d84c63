// The control's pending marker: the note that a click chose or placed,
// waiting for the host. It stays at one address for the control's life and
// is registered under a token for all that time, so the host can read and
// rewrite it during the AddDatum event; the token goes stale when the
// control is destroyed.
#pragma once

#include "search/pending_datum_token.h"

#include "notes/datum_records.h"

// The id of a pending marker that describes a new point.
inline constexpr int32_t kNewDatumId = -1;

class CPendingDatum {
public:
    CPendingDatum() : m_token(m_item) { }
    CPendingDatum(const CPendingDatum&) = delete;
    CPendingDatum& operator=(const CPendingDatum&) = delete;

    DatumItem& Item() { return m_item; }
    const DatumItem& Item() const { return m_item; }
    // What AddDatum carries; 0 when the registry had no room.
    plat::HandleToken Token() const { return m_token.Token(); }

private:
    DatumItem m_item;
    PendingDatumToken m_token; // after m_item: registered once it exists, released before it goes
};
