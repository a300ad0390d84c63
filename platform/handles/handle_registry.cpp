/*
 * Turns object pointers into positive numbers and back through one table of slots shared by the
 * whole process. The free functions hand their work to that table, whose public methods each take
 * its mutex for the whole call. Lookup and release both go through Find, which checks a token
 * against its slot; release then moves the slot to its next generation and queues it for reuse.
 */
#include "platform/handles/handle_registry.h"

#include "platform/text/decimal.h"

#include <climits>
#include <deque>
#include <mutex>
#include <vector>

namespace plat {

namespace {

// 18 bits of slot (slot 0 is never used, so no token is 0) and 13 bits of
// generation make 31 bits.
constexpr int kSlotBits = 18;
constexpr uint32_t kSlotMask = (1u << kSlotBits) - 1;
constexpr uint32_t kSlotCount = 1u << kSlotBits;
constexpr uint32_t kGenerationCount = 1u << (31 - kSlotBits);

struct Slot {
    // Has to stay the first member: Release rebuilds the slot from this value alone, which resets
    // the others.
    uint32_t generation = 0;
    // A freed slot already carries its next generation, so this flag is what keeps the next token
    // from matching before it is issued.
    bool live = false;
    HandleType type{};
    void* object = nullptr;
    size_t size = 0;
};

class HandleTable {
public:
    HandleToken Register(HandleType type, void* object, size_t size)
    {
        std::lock_guard lock(m_mutex);
        uint32_t index;
        // Reuse the slot freed longest ago, so that generations advance
        // slowly and a slot is retired as late as possible.
        if (!m_free.empty()) {
            index = m_free.front();
            m_free.pop_front();
        } else if (m_slots.size() < kSlotCount) {
            if (m_slots.empty())
                m_slots.emplace_back(); // slot 0
            index = static_cast<uint32_t>(m_slots.size());
            m_slots.emplace_back();
        } else {
            return 0;
        }
        // Taken only after the vector has grown, since growing may move the slots.
        Slot& slot = m_slots[index];
        slot.live = true;
        slot.type = type;
        slot.object = object;
        slot.size = size;
        // Slot 5 in generation 1 gives 262144 + 5 = 262149. Generations stay below 8192, so the
        // sign bit is never reached.
        return static_cast<HandleToken>((slot.generation << kSlotBits) | index);
    }

    std::optional<HandleTarget> Lookup(HandleToken token, HandleType expected)
    {
        std::lock_guard lock(m_mutex);
        const Slot* slot = Find(token, expected);
        if (!slot)
            return std::nullopt;
        return HandleTarget{slot->object, slot->size};
    }

    bool Release(HandleToken token, HandleType expected)
    {
        std::lock_guard lock(m_mutex);
        Slot* slot = Find(token, expected);
        if (!slot)
            return false;
        *slot = Slot{slot->generation + 1};
        // The release that brings the generation to 8192 leaves the slot out of the queue for
        // good.
        if (slot->generation < kGenerationCount)
            m_free.push_back(static_cast<uint32_t>(token) & kSlotMask);
        return true;
    }

private:
    // The caller must hold m_mutex, and the pointer is valid only while it does.
    Slot* Find(HandleToken token, HandleType expected)
    {
        if (token <= 0)
            return nullptr;
        uint32_t index = static_cast<uint32_t>(token) & kSlotMask;
        uint32_t generation = static_cast<uint32_t>(token) >> kSlotBits;
        if (index == 0 || index >= m_slots.size())
            return nullptr;
        Slot& slot = m_slots[index];
        if (!slot.live || slot.generation != generation || slot.type != expected)
            return nullptr;
        return &slot;
    }

    std::mutex m_mutex;
    std::vector<Slot> m_slots;
    std::deque<uint32_t> m_free;
};

HandleTable& Table()
{
    // Never destroyed: a module's static object may release its token while
    // the process ends.
    static HandleTable* table = new HandleTable;
    return *table;
}

} // namespace

HandleToken RegisterHandle(HandleType type, void* object, size_t size)
{
    if (!object)
        return 0;
    return Table().Register(type, object, size);
}

std::optional<HandleTarget> LookupHandle(HandleToken token, HandleType expected)
{
    return Table().Lookup(token, expected);
}

bool ReleaseHandle(HandleToken token, HandleType expected) { return Table().Release(token, expected); }

std::optional<HandleToken> ParseHandleToken(std::string_view text)
{
    // The limit keeps the cast below from changing the value.
    std::optional<uint32_t> value = ParsePlainDecimal(text, INT32_MAX);
    if (!value || *value == 0)
        return std::nullopt;
    return static_cast<HandleToken>(*value);
}

} // namespace plat
