/*
 * Sends and receives headers and messages over a channel, counting a short transfer as a failure.
 * Commands and whole messages both go out through SendHeader.
 */
#include "search/channel_header_io.h"

#include <climits>

bool SendHeader(CVelComm& channel, const ChannelHeader& header)
{
    std::array<uint8_t, kChannelHeaderBytes> bytes = EncodeChannelHeader(header);
    return channel.Send(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
}

bool ReceiveHeader(CVelComm& channel, ChannelHeader& header)
{
    std::array<uint8_t, kChannelHeaderBytes> bytes {};
    if (channel.Receive(bytes.data(), static_cast<int>(bytes.size())) != static_cast<int>(bytes.size()))
        return false;
    header = DecodeChannelHeader(bytes);
    return true;
}

bool SendCommand(CVelComm& channel, int32_t type, int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6)
{
    return SendHeader(channel, ChannelHeader {type, p1, p2, p3, p4, p5, p6});
}

bool SendWireMessage(CVelComm& channel, const WireMessage& message)
{
    // Send takes its length as an int, so the sizes are checked before the casts below.
    for (const Piece& piece : message.pieces)
        if (piece.size() > INT_MAX)
            return false;
    if (!SendHeader(channel, message.header))
        return false;
    for (const Piece& piece : message.pieces) {
        int length = static_cast<int>(piece.size());
        // An empty piece causes no Send, so the reader must not wait for one. After a failure
        // here, the header and earlier pieces have already gone out.
        if (length > 0 && channel.Send(piece.data(), length) != length)
            return false;
    }
    return true;
}
