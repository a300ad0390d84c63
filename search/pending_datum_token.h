// The page view control's pending marker as its host sees it: a token of the
// process-wide handle registry, carried by the control's AddDatum event and
// by the page's "adddatum:" command. The control registers its marker for as
// long as it lives; the host looks the token up during the synchronous event
// and reads and rewrites the marker's fields. A stale or foreign token names
// no marker.
#pragma once

#include "notes/datum_records.h"

#include "platform/handles/handle_registry.h"

#include <optional>
#include <string_view>

inline constexpr plat::HandleType kPendingDatumHandleType = plat::HandleTypeTag("DATM");

// The marker a token names, or null.
inline DatumItem* LookupPendingDatum(plat::HandleToken token)
{
    return plat::LookupHandleAs<DatumItem>(token, kPendingDatumHandleType);
}

// The same from the token's decimal text; null for any other text.
inline DatumItem* LookupPendingDatum(std::string_view decimalText)
{
    std::optional<plat::HandleToken> token = plat::ParseHandleToken(decimalText);
    return token ? LookupPendingDatum(*token) : nullptr;
}

// Keeps a marker registered while it lives; the token goes stale with it
// and is never given to another object.
class PendingDatumToken {
public:
    explicit PendingDatumToken(DatumItem& item)
        : m_token(plat::RegisterHandle(kPendingDatumHandleType, &item, sizeof(DatumItem)))
    {
    }
    ~PendingDatumToken()
    {
        if (m_token != 0)
            plat::ReleaseHandle(m_token, kPendingDatumHandleType);
    }
    PendingDatumToken(const PendingDatumToken&) = delete;
    PendingDatumToken& operator=(const PendingDatumToken&) = delete;

    // 0 when the registry had no room.
    plat::HandleToken Token() const { return m_token; }

private:
    plat::HandleToken m_token;
};
