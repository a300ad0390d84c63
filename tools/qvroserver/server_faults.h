// Faults the server can be told to commit, for the tests of its clients.
// Apart from the refused logon they touch only the replies that the
// client's receiver reads (searches, result pages, pages, steps and
// dictionary entries), never the logon or the frequency-table exchange.
#pragma once

#include <cstdint>
#include <map>
#include <set>

// The length of the test message the client must read and discard.
inline constexpr uint32_t kFaultTestMessageBytes = 70000;
// The kind of the garbage headers: none that the protocol knows.
inline constexpr int32_t kGarbageHeaderKind = 0x5A5A5A5A;

struct ServerFaults {
    bool refuseLogon = false;           // every logon gets StatusLogonRefused
    std::set<uint32_t> missingPages;    // these pages give StatusPageMissing
    std::map<uint32_t, int32_t> otherDiscPages; // these give StatusPageOnOtherDisc with the disc number
    uint32_t testMessageBytes = 0;      // a MsgTest of this length before every reply (0: none)
    int garbageHeaders = 0;             // headers of kGarbageHeaderKind before every reply
    bool dropMidPayload = false;        // the first reply with a payload stops before its last piece ends; the channel closes
    bool stall = false;                 // requests are read but never answered
};
