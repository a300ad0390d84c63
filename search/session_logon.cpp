/*
 * Runs the logon in a fixed order: identity out, challenge in, response out, result in. A step
 * that fails ends the exchange at once with nullopt, so no later message is sent.
 */
#include "search/session_logon.h"

#include "search/channel_header_io.h"

std::optional<int32_t> RunLogonExchange(
    CVelComm& channel, const LogonIdentity& identity, std::u16string_view password, const LogonKey& key)
{
    std::optional<WireMessage> request = EncodeLogonRequest(identity);
    if (!request || !SendWireMessage(channel, *request))
        return std::nullopt;
    // This header receives both replies, so the challenge must be read and answered before the
    // second receive overwrites it.
    ChannelHeader header;
    if (!ReceiveHeader(channel, header))
        return std::nullopt;
    std::optional<LogonChallenge> challenge = ReadChallenge(header);
    if (!challenge)
        return std::nullopt;
    std::optional<LogonResponse> response = ComputeLogonResponse(*challenge, password, key);
    if (!response || !SendWireMessage(channel, EncodeLogonResponse(*response)))
        return std::nullopt;
    if (!ReceiveHeader(channel, header))
        return std::nullopt;
    return ReadLogonResult(header);
}
