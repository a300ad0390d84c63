// Headers and whole messages on a channel. A header always travels as one
// Send of its 28 bytes and is read by one Receive of 28 bytes; each payload
// piece of a message follows with a Send of its own.
#pragma once

#include "search/channel_header.h"
#include "search/vel_comm.h"
#include "search/wire_message.h"

#include <cstdint>

// True when all 28 bytes went out.
bool SendHeader(CVelComm& channel, const ChannelHeader& header);
// True when all 28 bytes came in; the header is untouched otherwise.
bool ReceiveHeader(CVelComm& channel, ChannelHeader& header);
// The header made of the seven values, sent with SendHeader.
bool SendCommand(CVelComm& channel, int32_t type, int32_t p1 = 0, int32_t p2 = 0, int32_t p3 = 0, int32_t p4 = 0,
    int32_t p5 = 0, int32_t p6 = 0);
// The header, then every piece with a Send of its own; true when every
// byte went out. Pieces of more than 2 GiB are refused before anything is
// sent.
bool SendWireMessage(CVelComm& channel, const WireMessage& message);
