// The logon exchange, the first messages on a new channel:
//   client MsgLogon {p1 = 64, p2 = 1} + the 128-byte identity
//   server MsgChallenge {p1..p6 = six fresh challenge words}
//   client MsgResponse {p1..p4 = the enciphered digest}
//   server MsgLogonResult {p1 = status}
// The response is the MD5 digest of the challenge words (24 bytes,
// little-endian, p1 first) followed by the password's UTF-16 units
// (little-endian, no terminator), its two 8-byte halves each enciphered as
// one CAST-128 block under the logon key shared by client and server. Both
// sides compute it with ComputeLogonResponse.
#pragma once

#include "search/wire_message.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// Identity: user name, then the client's IPv4 address as dotted text, each a
// field of 32 UTF-16 units (the text, its terminator, zero padding).
inline constexpr size_t kLogonFieldUnits = 32;
inline constexpr int32_t kLogonIdentityUnits = 2 * kLogonFieldUnits;
inline constexpr size_t kLogonIdentityBytes = 2 * kLogonIdentityUnits;
inline constexpr size_t kMaxLogonTextUnits = kLogonFieldUnits - 1;
// Units of the password that enter the digest; the rest is not checked.
inline constexpr size_t kMaxPasswordUnits = 32;

struct LogonIdentity {
    std::u16string userName;
    std::u16string clientAddress;

    bool operator==(const LogonIdentity&) const = default;
};

using LogonChallenge = std::array<uint32_t, 6>;
using LogonResponse = std::array<uint32_t, 4>;
using LogonKey = std::array<uint8_t, 16>;

// The password is read up to its first NUL unit, at most kMaxPasswordUnits.
// Nothing when the cipher cannot be keyed (no memory).
std::optional<LogonResponse> ComputeLogonResponse(
    const LogonChallenge& challenge, std::u16string_view password, const LogonKey& key);

// Client side. The logon request, or nothing when a text is longer than
// kMaxLogonTextUnits or holds a NUL unit.
std::optional<WireMessage> EncodeLogonRequest(const LogonIdentity& identity);
// The challenge words, or nothing when the header is not a MsgChallenge.
std::optional<LogonChallenge> ReadChallenge(const ChannelHeader& header);
WireMessage EncodeLogonResponse(const LogonResponse& response);
// The logon status, or nothing when the header is not a MsgLogonResult.
std::optional<int32_t> ReadLogonResult(const ChannelHeader& header);

// Server side. The identity of a logon request's payload: each field must
// hold its terminator within its 32 units.
std::optional<LogonIdentity> DecodeLogonIdentity(std::span<const uint8_t> bytes);
// Six words from the system's random source; nothing when it fails.
std::optional<LogonChallenge> DrawLogonChallenge();
WireMessage EncodeChallenge(const LogonChallenge& challenge);
// The response words, or nothing when the header is not a MsgResponse.
std::optional<LogonResponse> ReadLogonResponse(const ChannelHeader& header);
// Compares the response with the one the password gives, in constant time.
bool VerifyLogonResponse(const LogonChallenge& challenge, std::u16string_view password, const LogonResponse& response,
    const LogonKey& key);
WireMessage EncodeLogonResult(int32_t status);
