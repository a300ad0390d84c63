/*
 * Checks the logon exchange from both ends. The response is compared with one computed through
 * OpenSSL, so an error in the project's own digest, cipher or byte order cannot cancel itself out.
 * The other tests send messages through the encoders and hand them to the matching readers, then
 * change one thing at a time and expect a refusal. Payload offsets and sizes are written as plain
 * numbers in places, which pins the wire layout even if the constants in the header change.
 */
#include "search/logon_exchange.h"

#include "common/cast5_reference_test.h"
#include "common/format_keys.h"
#include "search/protocol_codes.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// Spelled out with shifts rather than the project's helpers, to stay independent of them:
// 0x12345678 becomes 78 56 34 12.
Bytes LittleEndianWords(std::initializer_list<uint32_t> words)
{
    Bytes bytes;
    for (uint32_t word : words)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<uint8_t>(word >> (8 * i)));
    return bytes;
}

// The response computed with OpenSSL alone: MD5 of the challenge bytes and
// the password units, then each half through CAST5 in the published byte
// order, which reverses the bytes of every 4-byte group of key, input and
// output.
Bytes IndependentResponse(const LogonChallenge& challenge, std::u16string_view password, const LogonKey& key)
{
    Bytes message = LittleEndianWords({ challenge[0], challenge[1], challenge[2], challenge[3], challenge[4], challenge[5] });
    for (char16_t unit : password) {
        message.push_back(static_cast<uint8_t>(unit));
        message.push_back(static_cast<uint8_t>(unit >> 8));
    }
    Bytes digest(16);
    unsigned int length = 0;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function must return
    // bytes.
    EXPECT_EQ(EVP_Digest(message.data(), message.size(), digest.data(), &length, EVP_md5(), nullptr), 1);
    // ECB enciphers the 16 digest bytes as two separate 8-byte blocks, which matches the two
    // single-block calls in ComputeLogonResponse.
    Cast5Reference reference;
    return ReverseGroups(reference.Run("CAST5-ECB", ReverseGroups(Bytes(key.begin(), key.end())), ReverseGroups(digest), true));
}

// Brings the four header words back to the byte order of the enciphered digest, so that they can
// be compared with OpenSSL's output.
Bytes ResponseBytes(const WireMessage& message)
{
    const ChannelHeader& h = message.header;
    return LittleEndianWords({ static_cast<uint32_t>(h.p1), static_cast<uint32_t>(h.p2), static_cast<uint32_t>(h.p3),
        static_cast<uint32_t>(h.p4) });
}

TEST(LogonExchangeTest, ResponseEqualsAnIndependentComputation)
{
    ASSERT_TRUE(Cast5Reference().HasCast5()) << "OpenSSL's legacy provider has no CAST5";
    // Eight units longer than what enters the digest.
    const std::u16string longPassword(40, u'k');
    // The two texts differ in the last two cases: 40 units are cut to 32, and "ab\0cd" ends at its
    // NUL. The case with exactly 32 units shows that the limit itself is still digested whole.
    // U+1F511 is a surrogate pair and so counts as two units.
    const struct {
        LogonChallenge challenge;
        std::u16string password; // as given to the logon
        std::u16string digested; // the units that enter the digest
    } cases[] = {
        { { 1, 2, 3, 4, 5, 6 }, u"", u"" },
        { { 0xDEADBEEF, 0, 0xFFFFFFFF, 0x80000000, 0x12345678, 7 }, u"secret", u"secret" },
        { { 9, 8, 7, 6, 5, 4 }, u"\u5BC6\u78BC\u00E9\U0001F511", u"\u5BC6\u78BC\u00E9\U0001F511" },
        { { 11, 12, 13, 14, 15, 16 }, std::u16string(32, u'p'), std::u16string(32, u'p') },
        { { 11, 12, 13, 14, 15, 16 }, longPassword, longPassword.substr(0, kMaxPasswordUnits) },
        { { 21, 22, 23, 24, 25, 26 }, std::u16string(u"ab\0cd", 5), u"ab" },
    };
    // The second key names seven bytes; the other nine are zero by aggregate initialization.
    for (const LogonKey& key : { DefaultFormatKeys().logonKey, LogonKey { 0x67, 0x45, 0x23, 0x01, 0x78, 0x56, 0x34 } }) {
        for (const auto& c : cases) {
            // The code under test gets the password as typed, while the independent side gets the
            // units already cut. Agreement therefore proves the cutting as well as the cipher.
            std::optional<LogonResponse> response = ComputeLogonResponse(c.challenge, c.password, key);
            ASSERT_TRUE(response);
            Bytes expected = IndependentResponse(c.challenge, c.digested, key);
            ASSERT_EQ(expected.size(), 16u);
            WireMessage message = EncodeLogonResponse(*response);
            EXPECT_EQ(message.header.type, MsgResponse);
            EXPECT_EQ(message.header.p5, 0);
            EXPECT_EQ(message.header.p6, 0);
            EXPECT_TRUE(message.pieces.empty());
            EXPECT_EQ(ResponseBytes(message), expected) << c.password.size() << " units";
        }
    }
}

TEST(LogonExchangeTest, ServerAcceptsOnlyTheRightPasswordChallengeAndKey)
{
    const LogonChallenge challenge = { 100, 200, 300, 400, 500, 600 };
    const LogonKey& key = DefaultFormatKeys().logonKey;
    WireMessage sent = EncodeLogonResponse(ComputeLogonResponse(challenge, u"right", key).value());
    // Verification uses the words read back from the header, so the signed and unsigned
    // conversions are covered too.
    std::optional<LogonResponse> received = ReadLogonResponse(sent.header);
    ASSERT_TRUE(received);
    EXPECT_TRUE(VerifyLogonResponse(challenge, u"right", *received, key));

    // Each refusal below differs from the accepted call in one input: letter case, a trailing
    // space, one bit of the challenge, of the key or of the response.
    EXPECT_FALSE(VerifyLogonResponse(challenge, u"Right", *received, key));
    EXPECT_FALSE(VerifyLogonResponse(challenge, u"right ", *received, key));
    LogonChallenge other = challenge;
    // The last challenge word and, further down, the last key byte are changed, which would go
    // unnoticed if the tail of either were left out of the computation.
    other[5] ^= 1;
    EXPECT_FALSE(VerifyLogonResponse(other, u"right", *received, key));
    LogonKey otherKey = key;
    otherKey[15] ^= 0x80;
    EXPECT_FALSE(VerifyLogonResponse(challenge, u"right", *received, otherKey));
    LogonResponse tampered = *received;
    tampered[2] ^= 0x100;
    EXPECT_FALSE(VerifyLogonResponse(challenge, u"right", tampered, key));
}

TEST(LogonExchangeTest, IdentityFieldsAreThirtyTwoUnitsWithTerminatorAndPadding)
{
    // The longest text that fits, 31 units. The two bytes of U+5F35 differ, so swapped bytes would
    // show.
    const std::u16string longest(kMaxLogonTextUnits, u'\u5F35');
    for (const LogonIdentity& identity : { LogonIdentity { u"reader", u"127.0.0.1" }, LogonIdentity { longest, u"" },
             LogonIdentity { u"", u"192.168.100.200" } }) {
        std::optional<WireMessage> message = EncodeLogonRequest(identity);
        ASSERT_TRUE(message);
        EXPECT_EQ(message->header, (ChannelHeader { MsgLogon, 64, 1, 0, 0, 0, 0 }));
        ASSERT_EQ(message->pieces.size(), 1u);
        const Bytes& payload = message->pieces[0];
        ASSERT_EQ(payload.size(), 128u);
        for (size_t field = 0; field < 2; ++field) {
            const std::u16string& text = field == 0 ? identity.userName : identity.clientAddress;
            for (size_t unit = 0; unit < kLogonFieldUnits; ++unit) {
                // Past the end of the text each unit must be zero, which covers the terminator and
                // the padding alike.
                char16_t expected = unit < text.size() ? text[unit] : 0;
                // The second field starts at byte 64; its unit 2, for example, lies at 64 + 4 =
                // 68.
                size_t at = 64 * field + 2 * unit;
                EXPECT_EQ(payload[at] | payload[at + 1] << 8, expected) << "field " << field << " unit " << unit;
            }
        }
        EXPECT_EQ(DecodeLogonIdentity(payload), identity);
    }

    // Too long for the field, or holding a NUL: not sent.
    EXPECT_FALSE(EncodeLogonRequest({ std::u16string(kLogonFieldUnits, u'a'), u"127.0.0.1" }));
    // The explicit length of 8 keeps the NUL inside the string; without it the constructor would
    // stop at "127.0".
    EXPECT_FALSE(EncodeLogonRequest({ u"reader", std::u16string(u"127.0\0.1", 8) }));
}

TEST(LogonExchangeTest, ServerRefusesMalformedIdentities)
{
    Bytes good = EncodeLogonRequest({ u"reader", u"10.0.0.1" })->pieces[0];
    Bytes noUserTerminator = good;
    // Setting the low byte of all 32 units leaves no zero unit, though the high bytes stay zero.
    for (size_t i = 0; i < 64; i += 2)
        noUserTerminator[i] = 'x';
    Bytes noAddressTerminator = good;
    // The user name stays valid here, so the refusal can come from the address field alone.
    for (size_t i = 64; i < 128; i += 2)
        noAddressTerminator[i] = '1';
    // The last two inputs are one byte short, 127 instead of 128, and empty; both fail on the
    // size.
    for (const Bytes& bytes : { noUserTerminator, noAddressTerminator, Bytes(good.begin(), good.end() - 1), Bytes {} })
        EXPECT_FALSE(DecodeLogonIdentity(bytes));
}

TEST(LogonExchangeTest, EachStepAcceptsOnlyItsOwnKind)
{
    // Should the random source fail, value() throws and the test fails.
    LogonChallenge challenge = DrawLogonChallenge().value();
    WireMessage sent = EncodeChallenge(challenge);
    EXPECT_EQ(ReadChallenge(sent.header), challenge);
    EXPECT_EQ(ReadLogonResult(EncodeLogonResult(StatusAddressRefused).header), StatusAddressRefused);
    EXPECT_EQ(ReadLogonResult(EncodeLogonResult(StatusSuccess).header), StatusSuccess);

    // Any other kind where one is expected ends the exchange.
    EXPECT_FALSE(ReadChallenge(EncodeLogonResult(0).header));
    EXPECT_FALSE(ReadChallenge(ChannelHeader { MsgNop }));
    EXPECT_FALSE(ReadLogonResult(sent.header));
    // The zero in p1 must not be taken for a status when the type is wrong.
    EXPECT_FALSE(ReadLogonResult(ChannelHeader { MsgTest, 0 }));
    EXPECT_FALSE(ReadLogonResponse(sent.header));

    // Fresh challenges differ.
    EXPECT_NE(DrawLogonChallenge().value(), DrawLogonChallenge().value());
}

} // namespace
