/*
 * Turns each step of the logon into a wire message and back, and computes the keyed digest that
 * shows knowledge of the password. The identity travels as payload; challenge, response and status
 * travel in the header words, and their readers check the header's type before taking any word.
 * Nothing is kept between calls, so the server must hold on to the challenge it drew and pass the
 * same words to VerifyLogonResponse. Both sides meet in ComputeLogonResponse, so a change to its
 * message layout must reach client and server together.
 */
#include "search/logon_exchange.h"

#include "common/cast128.h"
#include "common/little_endian.h"
#include "common/md5.h"
#include "search/protocol_codes.h"
#include "search/wire_text.h"

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace {

// Without a NUL, find gives npos and substr keeps the whole text. For example "ab\0cd" becomes
// "ab".
std::u16string_view UpToNul(std::u16string_view text, size_t limit)
{
    text = text.substr(0, std::min(text.size(), limit));
    return text.substr(0, text.find(u'\0'));
}

// The caller has checked that the text fits the field with its terminator.
void PutField(uint8_t* field, std::u16string_view text)
{
    Piece bytes = EncodeWireText(text);
    std::copy(bytes.begin(), bytes.end(), field);
}

// Stops at the first zero unit and does not look at the units behind it. A field with 32 nonzero
// units has no terminator and gives nothing.
std::optional<std::u16string> GetField(const uint8_t* field)
{
    std::u16string text;
    for (size_t i = 0; i < kLogonFieldUnits; ++i) {
        char16_t unit = static_cast<char16_t>(LoadLe16(field + 2 * i));
        if (unit == 0)
            return text;
        text += unit;
    }
    return std::nullopt;
}

} // namespace

std::optional<LogonResponse> ComputeLogonResponse(
    const LogonChallenge& challenge, std::u16string_view password, const LogonKey& key)
{
    // The cut must come before the copy below: it bounds the text to the 64 bytes that the buffer
    // has left after the 24 challenge bytes.
    password = UpToNul(password, kMaxPasswordUnits);
    uint8_t message[4 * 6 + 2 * kMaxPasswordUnits];
    for (size_t i = 0; i < challenge.size(); ++i)
        StoreLe32(message + 4 * i, challenge[i]);
    uint8_t* units = message + 4 * challenge.size();
    for (size_t i = 0; i < password.size(); ++i) {
        units[2 * i] = static_cast<uint8_t>(password[i]);
        units[2 * i + 1] = static_cast<uint8_t>(password[i] >> 8);
    }
    uint8_t digest[16];
    // Hashes just the bytes filled in: for "secret" 24 + 12 = 36 of the 88, so the unset rest of
    // the buffer never enters the digest.
    Md5Digest(message, static_cast<uint32_t>(4 * challenge.size() + 2 * password.size()), digest);

    // The digest depends on the password; leave neither on the stack.
    explicit_bzero(message, sizeof message);

    CCast128 cipher;
    std::optional<LogonResponse> response;
    if (cipher.SetKey(key.data(), key.data(), 0) == 1) {
        uint8_t enciphered[16];
        cipher.EncryptBytes(enciphered, digest);
        // The halves are enciphered independently, without chaining: digest bytes 8 to 15 give
        // response words 2 and 3.
        cipher.EncryptBytes(enciphered + 8, digest + 8);
        response.emplace();
        for (size_t i = 0; i < response->size(); ++i)
            (*response)[i] = LoadLe32(enciphered + 4 * i);
    }
    // Runs whether or not the key was accepted, which is why the failure path does not return
    // early.
    explicit_bzero(digest, sizeof digest);
    return response;
}

std::optional<WireMessage> EncodeLogonRequest(const LogonIdentity& identity)
{
    // At most 31 units leave room for the terminator. An inner NUL is refused because the reader
    // would take it for the end of the text.
    for (std::u16string_view text : { std::u16string_view(identity.userName), std::u16string_view(identity.clientAddress) })
        if (text.size() > kMaxLogonTextUnits || text.find(u'\0') != std::u16string_view::npos)
            return std::nullopt;
    // PutField writes the text alone; terminator and padding are the zeros this buffer starts
    // with.
    Piece payload(kLogonIdentityBytes);
    PutField(payload.data(), identity.userName);
    PutField(payload.data() + 2 * kLogonFieldUnits, identity.clientAddress);
    return WireMessage { ChannelHeader { MsgLogon, kLogonIdentityUnits, 1 }, { std::move(payload) } };
}

std::optional<LogonChallenge> ReadChallenge(const ChannelHeader& header)
{
    if (header.type != MsgChallenge)
        return std::nullopt;
    // The casts keep the bit pattern: a word 0xFFFFFFFF travels as -1 and comes back unchanged.
    return LogonChallenge { static_cast<uint32_t>(header.p1), static_cast<uint32_t>(header.p2),
        static_cast<uint32_t>(header.p3), static_cast<uint32_t>(header.p4), static_cast<uint32_t>(header.p5),
        static_cast<uint32_t>(header.p6) };
}

WireMessage EncodeLogonResponse(const LogonResponse& response)
{
    return { ChannelHeader { MsgResponse, static_cast<int32_t>(response[0]), static_cast<int32_t>(response[1]),
        static_cast<int32_t>(response[2]), static_cast<int32_t>(response[3]) }, {} };
}

std::optional<int32_t> ReadLogonResult(const ChannelHeader& header)
{
    if (header.type != MsgLogonResult)
        return std::nullopt;
    return header.p1;
}

std::optional<LogonIdentity> DecodeLogonIdentity(std::span<const uint8_t> bytes)
{
    // GetField reads up to 64 bytes without knowing the size, so the exact length has to be
    // checked first.
    if (bytes.size() != kLogonIdentityBytes)
        return std::nullopt;
    std::optional<std::u16string> user = GetField(bytes.data());
    std::optional<std::u16string> address = GetField(bytes.data() + 2 * kLogonFieldUnits);
    if (!user || !address)
        return std::nullopt;
    return LogonIdentity { std::move(*user), std::move(*address) };
}

std::optional<LogonChallenge> DrawLogonChallenge()
{
    uint8_t bytes[24];
    if (getentropy(bytes, sizeof bytes) != 0)
        return std::nullopt;
    LogonChallenge challenge;
    for (size_t i = 0; i < challenge.size(); ++i)
        challenge[i] = LoadLe32(bytes + 4 * i);
    return challenge;
}

WireMessage EncodeChallenge(const LogonChallenge& challenge)
{
    return { ChannelHeader { MsgChallenge, static_cast<int32_t>(challenge[0]), static_cast<int32_t>(challenge[1]),
        static_cast<int32_t>(challenge[2]), static_cast<int32_t>(challenge[3]), static_cast<int32_t>(challenge[4]),
        static_cast<int32_t>(challenge[5]) }, {} };
}

std::optional<LogonResponse> ReadLogonResponse(const ChannelHeader& header)
{
    if (header.type != MsgResponse)
        return std::nullopt;
    return LogonResponse { static_cast<uint32_t>(header.p1), static_cast<uint32_t>(header.p2),
        static_cast<uint32_t>(header.p3), static_cast<uint32_t>(header.p4) };
}

bool VerifyLogonResponse(const LogonChallenge& challenge, std::u16string_view password, const LogonResponse& response,
    const LogonKey& key)
{
    std::optional<LogonResponse> expected = ComputeLogonResponse(challenge, password, key);
    if (!expected)
        return false;
    uint32_t difference = 0;
    // Gathers the differing bits of all four words instead of leaving at the first mismatch, so
    // the time taken does not tell which word was wrong.
    for (size_t i = 0; i < expected->size(); ++i)
        difference |= (*expected)[i] ^ response[i];
    return difference == 0;
}

WireMessage EncodeLogonResult(int32_t status)
{
    return { ChannelHeader { MsgLogonResult, status }, {} };
}
