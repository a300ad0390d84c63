// The buffer slot through which the dictionary image control takes an image
// packet from its host. Both numbers that cross the control's dispatch
// interface are handle tokens, never addresses:
//   1. MyGetBuffAddress gives the token of the control's slot;
//   2. the host registers its packet buffer and stores the buffer's token in
//      the slot (StoreImagePacketToken);
//   3. the display method gets the slot's token and reads the packet named
//      in the slot during that call only (ReadImagePacket), keeping copies;
//   4. the host releases its buffer's token and frees the buffer: the slot
//      keeps a stale token, which names nothing.
// Header only: the host links nothing of the control.
#pragma once

#include "platform/handles/handle_registry.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

inline constexpr plat::HandleType kImageSlotHandleType = plat::HandleTypeTag("PXSL");
inline constexpr plat::HandleType kImagePacketHandleType = plat::HandleTypeTag("PXPK");

struct ImageBufferSlot {
    plat::HandleToken packet = 0;
};

// The host's step 2: false when the slot token names no slot.
inline bool StoreImagePacketToken(plat::HandleToken slot, plat::HandleToken packet)
{
    ImageBufferSlot* target = plat::LookupHandleAs<ImageBufferSlot>(slot, kImageSlotHandleType);
    if (!target)
        return false;
    target->packet = packet;
    return true;
}

// The control's step 3: the bytes the host registered for the packet named
// in the slot, or nothing when the slot or the packet token is unknown or
// stale.
inline std::optional<std::span<const uint8_t>> ReadImagePacket(plat::HandleToken slot)
{
    ImageBufferSlot* source = plat::LookupHandleAs<ImageBufferSlot>(slot, kImageSlotHandleType);
    if (!source)
        return std::nullopt;
    std::optional<plat::HandleTarget> packet = plat::LookupHandle(source->packet, kImagePacketHandleType);
    if (!packet || !packet->object)
        return std::nullopt;
    return std::span<const uint8_t>(static_cast<const uint8_t*>(packet->object), packet->size);
}
