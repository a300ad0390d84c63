// A fetched page record as the page sees it: a token of the process-wide
// handle registry, written as decimal text into the page's "sPageHandle" and
// handed by the page's script to the page view control's URL. The host
// registers its record for the length of one command (fetch, click, free);
// the control looks the token up with the same type during the URL put and
// takes what it needs. A stale or foreign token names no record.
#pragma once

#include "platform/handles/handle_registry.h"
#include "search/reply_records.h"

#include <string>
#include <string_view>

inline constexpr plat::HandleType kPageRecordHandleType = plat::HandleTypeTag("PREC");

// The record a token names, or null.
inline PageRecord* LookupPageRecord(plat::HandleToken token)
{
    return plat::LookupHandleAs<PageRecord>(token, kPageRecordHandleType);
}

// The same from the token's decimal text; null for any other text.
inline PageRecord* LookupPageRecord(std::string_view decimalText)
{
    std::optional<plat::HandleToken> token = plat::ParseHandleToken(decimalText);
    return token ? LookupPageRecord(*token) : nullptr;
}

// Keeps a record registered while it lives; the token goes stale with it.
class PageRecordToken {
public:
    explicit PageRecordToken(PageRecord& record)
        : m_token(plat::RegisterHandle(kPageRecordHandleType, &record, sizeof(PageRecord)))
    {
    }
    ~PageRecordToken()
    {
        if (m_token != 0)
            plat::ReleaseHandle(m_token, kPageRecordHandleType);
    }
    PageRecordToken(const PageRecordToken&) = delete;
    PageRecordToken& operator=(const PageRecordToken&) = delete;

    // 0 when the registry had no room.
    plat::HandleToken Token() const { return m_token; }
    // What "sPageHandle" receives.
    std::u16string Text() const
    {
        std::string digits = std::to_string(m_token);
        return std::u16string(digits.begin(), digits.end());
    }

private:
    plat::HandleToken m_token;
};
