// The client's side of the logon exchange on a new channel, run by the
// connecting thread before the receiver starts (see logon_exchange.h for
// the messages).
#pragma once

#include "search/logon_exchange.h"
#include "search/vel_comm.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The server's logon status (0: logged on), or nothing when the exchange
// failed: a text that does not fit the identity, a send or a read that fell
// short, or a reply of another kind than the exchange expects.
std::optional<int32_t> RunLogonExchange(
    CVelComm& channel, const LogonIdentity& identity, std::u16string_view password, const LogonKey& key);
