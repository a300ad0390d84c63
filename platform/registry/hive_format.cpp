/*
 * Turns a registry tree into the bytes of a hive file and back, and holds the lookup and naming
 * rules for that tree. Writing is a plain depth-first walk without checks, so the tree must
 * already keep the limits. Reading goes through HiveParser, which takes its fields from a
 * bounds-checked Reader and gives up at the first fault. Subkeys stay sorted by name without
 * regard to ASCII case, which the binary search depends on; both the parser and AddSubkey uphold
 * that order, while values keep their order of arrival.
 */
#include "platform/registry/hive_format.h"

#include "platform/text/ascii_case.h"

#include <algorithm>

namespace plat {

namespace {

constexpr std::string_view kMagic = "QVROHIVE";
constexpr uint32_t kVersion = 1;

bool NameLess(const RegNode& a, const RegNode& b) { return CompareAsciiNoCase(a.name, b.name) < 0; }

void PutU16(std::string& out, uint16_t v)
{
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}

void PutU32(std::string& out, uint32_t v)
{
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

void PutKey(std::string& out, const RegNode& key)
{
    // Valid names fit the 16-bit length: at most 255 bytes for a key and 16383 for a value.
    PutU16(out, static_cast<uint16_t>(key.name.size()));
    out += key.name;
    PutU32(out, static_cast<uint32_t>(key.values.size()));
    for (const RegValue& value : key.values) {
        PutU16(out, static_cast<uint16_t>(value.name.size()));
        out += value.name;
        PutU32(out, value.type);
        PutU32(out, static_cast<uint32_t>(value.data.size()));
        out += value.data;
    }
    PutU32(out, static_cast<uint32_t>(key.subkeys.size()));
    for (const RegNode& subkey : key.subkeys)
        PutKey(out, subkey);
}

// Reads fields off the front of the file, refusing to read past its end.
class Reader {
public:
    // Keeps a view, so the bytes must outlive the reader.
    explicit Reader(std::string_view bytes)
        : m_bytes(bytes)
    {
    }

    // Can't wrap around, because m_at moves forward only after a check that enough bytes are left.
    size_t Left() const { return m_bytes.size() - m_at; }

    bool U16(uint16_t& v)
    {
        if (Left() < 2)
            return false;
        v = static_cast<uint16_t>(Byte(0) | Byte(1) << 8);
        m_at += 2;
        return true;
    }

    bool U32(uint32_t& v)
    {
        if (Left() < 4)
            return false;
        v = Byte(0) | Byte(1) << 8 | Byte(2) << 16 | static_cast<uint32_t>(Byte(3)) << 24;
        m_at += 4;
        return true;
    }

    bool Bytes(size_t count, std::string& out)
    {
        if (Left() < count)
            return false;
        out.assign(m_bytes.substr(m_at, count));
        m_at += count;
        return true;
    }

private:
    // The cast stops bytes from 0x80 up from being sign-extended into the higher bits. Callers
    // check Left first.
    uint32_t Byte(size_t i) const { return static_cast<unsigned char>(m_bytes[m_at + i]); }

    std::string_view m_bytes;
    size_t m_at = 0;
};

// The smallest records, which bound what a count may claim.
constexpr size_t kMinValueRecord = 2 + 4 + 4;
// A name length and two counts make 10 bytes, so with 35 bytes left a count above 3 is refused at
// once.
constexpr size_t kMinKeyRecord = 2 + 4 + 4;

class HiveParser {
public:
    explicit HiveParser(std::string_view bytes)
        : m_in(bytes)
    {
    }

    // The error pointer may be null when the caller doesn't need the reason.
    std::optional<RegNode> Parse(std::string* error)
    {
        std::string magic;
        uint32_t version = 0;
        RegNode root;
        if (!m_in.Bytes(kMagic.size(), magic) || magic != kMagic)
            m_error = "not a registry hive file";
        else if (!m_in.U32(version) || version != kVersion)
            m_error = "unknown hive file version";
        else if (ParseKey(root, 0) && m_in.Left() != 0)
            m_error = "bytes after the end of the hive";
        // The result of ParseKey needs no separate check, since each of its failures goes through
        // Fail and leaves a message.
        if (!m_error.empty()) {
            if (error)
                *error = m_error;
            return std::nullopt;
        }
        return root;
    }

private:
    // Keeps the first message and returns false, so that a check can report and leave in one
    // statement.
    bool Fail(const char* what)
    {
        if (m_error.empty())
            m_error = what;
        return false;
    }

    bool ParseKey(RegNode& key, size_t depth)
    {
        // The root is depth 0, so keys down to depth 512 are accepted. This also bounds the
        // recursion on a damaged file.
        if (depth > kMaxKeyDepth)
            return Fail("keys nest too deep");
        uint16_t name_length = 0;
        if (!m_in.U16(name_length) || !m_in.Bytes(name_length, key.name))
            return Fail("truncated key name");
        // The root must be unnamed and every other key must have a valid name.
        if (depth == 0 ? !key.name.empty() : !IsValidKeyName(key.name))
            return Fail("invalid key name");

        uint32_t value_count = 0;
        // Dividing what is left, rather than multiplying the count, avoids overflow with a huge
        // count.
        if (!m_in.U32(value_count) || value_count > m_in.Left() / kMinValueRecord)
            return Fail("invalid value count");
        for (uint32_t i = 0; i < value_count; ++i) {
            RegValue value;
            if (!ParseValue(value))
                return false;
            // Values aren't sorted, so duplicates are looked for before each one is added.
            if (FindValue(key, value.name))
                return Fail("duplicate value name");
            key.values.push_back(std::move(value));
        }

        uint32_t key_count = 0;
        if (!m_in.U32(key_count) || key_count > m_in.Left() / kMinKeyRecord)
            return Fail("invalid subkey count");
        // Grow as records arrive rather than by the count, so that a damaged
        // count costs no more memory than the file really holds.
        for (uint32_t i = 0; i < key_count; ++i) {
            RegNode subkey;
            if (!ParseKey(subkey, depth + 1))
                return false;
            key.subkeys.push_back(std::move(subkey));
        }
        // The order in the file isn't relied on. Sorting makes FindSubkey work and puts equal
        // names side by side, so comparing neighbours finds every duplicate.
        std::sort(key.subkeys.begin(), key.subkeys.end(), NameLess);
        for (size_t i = 1; i < key.subkeys.size(); ++i)
            if (!NameLess(key.subkeys[i - 1], key.subkeys[i]))
                return Fail("duplicate key name");
        return true;
    }

    bool ParseValue(RegValue& value)
    {
        uint16_t name_length = 0;
        if (!m_in.U16(name_length) || !m_in.Bytes(name_length, value.name))
            return Fail("truncated value name");
        if (!IsValidValueName(value.name))
            return Fail("invalid value name");
        uint32_t size = 0;
        if (!m_in.U32(value.type) || !IsKnownValueType(value.type))
            return Fail("unknown value type");
        // The size is checked before any data is copied, so an oversized claim costs no memory.
        if (!m_in.U32(size) || size > kMaxValueDataBytes || (value.type == REG_DWORD && size != 4))
            return Fail("invalid value size");
        if (!m_in.Bytes(size, value.data))
            return Fail("truncated value data");
        // A string stored without its terminator is completed on loading, so the tree holds the
        // same form whatever the file had.
        value.data = TerminatedValueData(value.type, value.data);
        return true;
    }

    Reader m_in;
    std::string m_error;
};

template<typename Node>
Node* FindSubkeyIn(Node& key, std::string_view name)
{
    auto it = std::lower_bound(key.subkeys.begin(), key.subkeys.end(), name,
                               [](const RegNode& node, std::string_view n) { return CompareAsciiNoCase(node.name, n) < 0; });
    // The search lands on the first name not less than the one wanted: looking for "b" among "A"
    // and "C" gives "C", hence the equality check.
    return it != key.subkeys.end() && EqualsAsciiNoCase(it->name, name) ? &*it : nullptr;
}

template<typename Node, typename Value>
Value* FindValueIn(Node& key, std::string_view name)
{
    for (Value& value : key.values)
        if (EqualsAsciiNoCase(value.name, name))
            return &value;
    return nullptr;
}

} // namespace

bool IsValidKeyName(std::string_view name)
{
    return !name.empty() && name.size() <= kMaxKeyNameBytes && name.find('\\') == std::string_view::npos
        && name.find('\0') == std::string_view::npos;
}

bool IsValidValueName(std::string_view name)
{
    // Unlike a key name, a value name may be empty or contain a backslash.
    return name.size() <= kMaxValueNameBytes && name.find('\0') == std::string_view::npos;
}

bool IsKnownValueType(uint32_t type) { return type == REG_SZ || type == REG_DWORD || type == REG_MULTI_SZ; }

std::string TerminatedValueData(uint32_t type, std::string_view data)
{
    std::string result(data);
    size_t needed = type == REG_SZ ? 1 : type == REG_MULTI_SZ ? 2 : 0;
    size_t present = 0;
    // Counts trailing NULs only up to the number needed, so extra ones are left as they are. A
    // multi-string ending in one NUL gets one more, and an empty string becomes a single NUL.
    while (present < needed && present < result.size() && result[result.size() - 1 - present] == '\0')
        ++present;
    result.append(needed - present, '\0');
    return result;
}

RegNode* FindSubkey(RegNode& key, std::string_view name) { return FindSubkeyIn(key, name); }
const RegNode* FindSubkey(const RegNode& key, std::string_view name) { return FindSubkeyIn(key, name); }
// The template arguments are spelled out because the value type appears only in the return type
// and can't be deduced.
RegValue* FindValue(RegNode& key, std::string_view name) { return FindValueIn<RegNode, RegValue>(key, name); }
const RegValue* FindValue(const RegNode& key, std::string_view name)
{
    return FindValueIn<const RegNode, const RegValue>(key, name);
}

// Inserting can move the siblings, so pointers and references to other subkeys of this key are no
// longer valid afterwards.
RegNode& AddSubkey(RegNode& key, std::string_view name)
{
    RegNode node;
    node.name = std::string(name);
    auto it = std::upper_bound(key.subkeys.begin(), key.subkeys.end(), node, NameLess);
    return *key.subkeys.insert(it, std::move(node));
}

std::string SerializeHive(const RegNode& root)
{
    std::string out(kMagic);
    PutU32(out, kVersion);
    PutKey(out, root);
    return out;
}

// The tree owns copies of all names and data, so the bytes may be released once this returns.
std::optional<RegNode> ParseHive(std::string_view bytes, std::string* error)
{
    return HiveParser(bytes).Parse(error);
}

} // namespace plat
