/*
 * Turns a handle and a path into a list of key names and walks them through the current tree of
 * one of three hives. Open keys hold names, not node pointers, because a hive may replace its tree
 * on any call. Calls that use handles take the one mutex, look the handle up, then read through
 * ReadKey or change through ModifyKey, whose callback edits a copy that is saved only when it
 * succeeds and reports a change. The callbacks run with the mutex held, so they must not call the
 * public functions.
 */
#include "platform/registry/registry.h"

#include "platform/registry/hive_store.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

namespace plat {

namespace {

// Values from here up are kept for the hives; AddHandle gives out smaller ones only, so the two
// kinds cannot collide.
constexpr uint32_t kFirstHive = 0x80000000u;
constexpr size_t kHiveCount = 3; // classes root, current user, local machine, in handle order

// An open key: its hive and the names of the keys on its path as stored.
struct OpenKey {
    size_t hive;
    // Empty for the hive's root. As the key is found by name each time, a handle whose key was
    // deleted and created again refers to the new key.
    std::vector<std::string> path;
    // The access asked for at opening; ModifyKey tests it on each change.
    RegAccess access;
};

// The mutex guards the hives, the open keys and the handle counter. The flag is atomic because
// SetRegistryReadOnly sets it without the mutex.
struct RegistryState {
    std::mutex mutex;
    // The order must follow the predefined handles, since FindKey uses the distance from
    // kFirstHive as the index: HKEY_LOCAL_MACHINE is 0x80000002, so index 2, machine.hive.
    HiveStore hives[kHiveCount] = {HiveStore("classes.hive"), HiveStore("user.hive"), HiveStore("machine.hive")};
    std::unordered_map<uint32_t, OpenKey> open;
    uint32_t next_handle = 1;
    std::atomic<bool> read_only{false};
};

RegistryState& State()
{
    static RegistryState* state = new RegistryState; // outlives every static caller
    return *state;
}

using Lock = std::lock_guard<std::mutex>;

// Hives are answered without an entry in the table, with full access and an empty path. The result
// is a copy, so later changes to the table do not affect it.
std::optional<OpenKey> FindKey(RegistryState& state, HKEY key)
{
    uint32_t value = static_cast<uint32_t>(key);
    if (value >= kFirstHive && value < kFirstHive + kHiveCount)
        return OpenKey{value - kFirstHive, {}, RegAccess::Full};
    auto it = state.open.find(value);
    if (it == state.open.end())
        return std::nullopt;
    return it->second;
}

// After 0x7FFFFFFF the counter goes back to 1, never reaching the hive range or 0. The loop then
// passes over numbers that are still open from the first round.
HKEY AddHandle(RegistryState& state, OpenKey key)
{
    uint32_t handle;
    do {
        handle = state.next_handle++;
        if (state.next_handle >= kFirstHive)
            state.next_handle = 1;
    } while (state.open.count(handle));
    state.open.emplace(handle, std::move(key));
    return static_cast<HKEY>(handle);
}

// The names of a key path; nothing when a name is invalid (which includes
// leading, trailing and doubled separators).
std::optional<std::vector<std::string>> SplitPath(std::string_view path)
{
    // An empty path gives an empty list, meaning the open key itself, which callers must tell
    // apart from no list at all.
    std::vector<std::string> names;
    if (path.empty())
        return names;
    size_t start = 0;
    for (;;) {
        size_t end = path.find('\\', start);
        // For "A\" the second round starts at the end of the string, where substr is still allowed
        // and yields an empty name, which is then refused.
        std::string_view name = path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!IsValidKeyName(name))
            return std::nullopt;
        names.emplace_back(name);
        if (end == std::string_view::npos)
            break;
        start = end + 1;
    }
    return names;
}

// Serves const trees for reading and mutable copies for changing. An empty path returns the start
// node, and a null start or a missing name gives null.
template<typename Node>
Node* Walk(Node* node, const std::vector<std::string>& path)
{
    for (const std::string& name : path) {
        if (!node)
            break;
        node = FindSubkey(*node, name);
    }
    return node;
}

// The key a handle names and the names below it, checked, for one call.
struct Target {
    // key and below are filled only on Success.
    RegStatus status = RegStatus::Success;
    OpenKey key{};
    std::vector<std::string> below;
};

Target Resolve(RegistryState& state, HKEY handle, std::string_view path)
{
    Target target;
    std::optional<OpenKey> key = FindKey(state, handle);
    std::optional<std::vector<std::string>> below = SplitPath(path);
    // A bad handle is reported before a bad path. The depth counts from the hive's root: a key 3
    // deep with 2 names below it counts as 5. Creation passes through here too, so it cannot nest
    // keys beyond the limit.
    if (!key)
        target.status = RegStatus::InvalidHandle;
    else if (!below || key->path.size() + below->size() > kMaxKeyDepth)
        target.status = RegStatus::InvalidParameter;
    else {
        target.key = std::move(*key);
        target.below = std::move(*below);
    }
    return target;
}

// The tree node of an open key, for reading.
RegStatus ReadKey(RegistryState& state, const OpenKey& key, const RegNode** node)
{
    // Current may reload the file, so the node is good only until the hive is next used and only
    // while the mutex is held. A path that leads nowhere means the key was deleted, perhaps by
    // another process.
    const RegNode* root = nullptr;
    RegStatus status = state.hives[key.hive].Current(&root);
    if (status != RegStatus::Success)
        return status;
    *node = Walk(root, key.path);
    return *node ? RegStatus::Success : RegStatus::KeyDeleted;
}

// Runs read on the tree node of an open key, under the store's lock.
template<typename Read>
RegStatus ReadOpenKey(HKEY key, Read read)
{
    RegistryState& state = State();
    Lock lock(state.mutex);
    std::optional<OpenKey> open = FindKey(state, key);
    if (!open)
        return RegStatus::InvalidHandle;
    const RegNode* node = nullptr;
    RegStatus status = ReadKey(state, *open, &node);
    return status == RegStatus::Success ? read(*node) : status;
}

// Changes the key that an open key names, under the hive's file lock.
template<typename Change>
RegStatus ModifyKey(RegistryState& state, const OpenKey& key, Change change)
{
    if (key.access != RegAccess::Full)
        return RegStatus::AccessDenied;
    // Modify reads the file again before it runs the callback on a copy, so a node found earlier
    // is of no use and the path is walked anew.
    return state.hives[key.hive].Modify(state.read_only, [&](RegNode& root, bool& changed) {
        RegNode* node = Walk(&root, key.path);
        return node ? change(*node, changed) : RegStatus::KeyDeleted;
    });
}

// NotFound is returned only for a name below the open key; if the open key itself is gone the
// answer is KeyDeleted. RegCreateKeyEx depends on this difference to decide whether to create.
RegStatus OpenExisting(RegistryState& state, const Target& target, RegAccess access, HKEY* result)
{
    const RegNode* node = nullptr;
    RegStatus status = ReadKey(state, target.key, &node);
    if (status != RegStatus::Success)
        return status;
    // The new key takes the access asked for, not that of its parent.
    OpenKey opened{target.key.hive, target.key.path, access};
    for (const std::string& name : target.below) {
        node = FindSubkey(*node, name);
        if (!node)
            return RegStatus::NotFound;
        // Keeps the stored spelling: opening "font" where the tree has "FONT" records "FONT".
        opened.path.push_back(node->name);
    }
    // Tested after the walk, so a missing key is NotFound even on a read-only hive.
    if (access == RegAccess::Full && state.hives[opened.hive].IsReadOnly(state.read_only))
        return RegStatus::AccessDenied;
    *result = AddHandle(state, std::move(opened));
    return RegStatus::Success;
}

RegStatus DeleteSubkey(HKEY key, std::string_view path, bool with_subtree)
{
    RegistryState& state = State();
    Lock lock(state.mutex);
    Target target = Resolve(state, key, path);
    if (target.status != RegStatus::Success)
        return target.status;
    // An empty path would mean the open key itself, which may be a hive's root and has no parent
    // here to be erased from.
    if (target.below.empty())
        return RegStatus::InvalidParameter;
    // Removal works on the parent's list: for "A\B\C" the walk goes to B and then looks for C. The
    // name is copied because pop_back destroys the original.
    const std::string name = target.below.back();
    target.below.pop_back();
    return ModifyKey(state, target.key, [&](RegNode& node, bool& changed) {
        RegNode* parent = Walk(&node, target.below);
        RegNode* victim = parent ? FindSubkey(*parent, name) : nullptr;
        if (!victim)
            return RegStatus::NotFound;
        if (!with_subtree && !victim->subkeys.empty())
            return RegStatus::AccessDenied;
        // The distance from the first element gives the index for erase: a victim at data() + 2 is
        // removed at begin() + 2.
        parent->subkeys.erase(parent->subkeys.begin() + (victim - parent->subkeys.data()));
        changed = true;
        return RegStatus::Success;
    });
}

} // namespace

RegStatus RegOpenKeyEx(HKEY parent, std::string_view path, RegAccess access, HKEY* result)
{
    if (!result)
        return RegStatus::InvalidParameter;
    RegistryState& state = State();
    Lock lock(state.mutex);
    Target target = Resolve(state, parent, path);
    if (target.status != RegStatus::Success)
        return target.status;
    return OpenExisting(state, target, access, result);
}

RegStatus RegCreateKeyEx(HKEY parent, std::string_view path, RegAccess access, HKEY* result, bool* created)
{
    if (!result)
        return RegStatus::InvalidParameter;
    RegistryState& state = State();
    Lock lock(state.mutex);
    Target target = Resolve(state, parent, path);
    if (target.status != RegStatus::Success)
        return target.status;

    // When every key exists this is an open, which writes nothing and works
    // on a read-only store with read access.
    RegStatus status = OpenExisting(state, target, access, result);
    // Only a missing key goes on to creation; success and all other failures end the call here.
    if (status != RegStatus::NotFound) {
        if (status == RegStatus::Success && created)
            *created = false;
        return status;
    }

    // Starts again from the parent's path, as the names OpenExisting gathered were dropped when it
    // failed.
    OpenKey opened{target.key.hive, target.key.path, access};
    bool any_created = false;
    // Another process may have created the keys since the look above. Then nothing is added,
    // changed stays false, no file is written and the call ends as an open. Otherwise all missing
    // keys go out in one save: with only A present, "A\B\C" adds B and C together.
    status = ModifyKey(state, target.key, [&](RegNode& node, bool& changed) {
        RegNode* current = &node;
        for (const std::string& name : target.below) {
            RegNode* next = FindSubkey(*current, name);
            if (!next) {
                next = &AddSubkey(*current, name);
                changed = any_created = true;
            }
            opened.path.push_back(next->name);
            // The walk only goes down, so adding to the current key's list cannot move the nodes
            // already passed.
            current = next;
        }
        return RegStatus::Success;
    });
    if (status != RegStatus::Success)
        return status;
    // Reached only once the change is saved, so a failed creation leaves no handle behind and both
    // outputs as they were.
    if (created)
        *created = any_created;
    *result = AddHandle(state, std::move(opened));
    return RegStatus::Success;
}

RegStatus RegCloseKey(HKEY key)
{
    RegistryState& state = State();
    Lock lock(state.mutex);
    uint32_t value = static_cast<uint32_t>(key);
    if (value >= kFirstHive && value < kFirstHive + kHiveCount)
        return RegStatus::Success;
    // Closing the same handle twice gives InvalidHandle, unless the number has been given out
    // again in between.
    return state.open.erase(value) ? RegStatus::Success : RegStatus::InvalidHandle;
}

RegStatus RegQueryValueEx(HKEY key, std::string_view name, uint32_t* type, void* data, uint32_t* size)
{
    if (data && !size)
        return RegStatus::InvalidParameter;
    return ReadOpenKey(key, [&](const RegNode& node) {
        const RegValue* value = FindValue(node, name);
        if (!value)
            return RegStatus::NotFound;
        const uint32_t value_size = static_cast<uint32_t>(value->data.size());
        // Must be worked out before *size is overwritten below. With an 11-byte value and a buffer
        // of 8, nothing is copied, *size becomes 11 and the call returns MoreData; with data null
        // it succeeds.
        const bool fits = !data || value_size <= *size;
        if (type)
            *type = value->type;
        if (fits && data)
            std::memcpy(data, value->data.data(), value_size);
        if (size)
            *size = value_size;
        return fits ? RegStatus::Success : RegStatus::MoreData;
    });
}

RegStatus RegSetValueEx(HKEY key, std::string_view name, uint32_t type, const void* data, uint32_t size)
{
    if (!IsValidValueName(name) || !IsKnownValueType(type) || (type == REG_DWORD && size != 4) || (!data && size))
        return RegStatus::InvalidParameter;
    std::string bytes = TerminatedValueData(type, std::string_view(static_cast<const char*>(data), data ? size : 0));
    // Measured after termination, so an added NUL counts towards the limit.
    if (bytes.size() > kMaxValueDataBytes)
        return RegStatus::InvalidParameter;

    RegistryState& state = State();
    Lock lock(state.mutex);
    std::optional<OpenKey> open = FindKey(state, key);
    if (!open)
        return RegStatus::InvalidHandle;
    return ModifyKey(state, *open, [&](RegNode& node, bool& changed) {
        // A new value goes to the end, which keeps the order of first setting. An existing one
        // keeps its place and the spelling of its name, and setting the same type and bytes again
        // writes no file.
        RegValue* value = FindValue(node, name);
        if (!value) {
            node.values.push_back(RegValue{std::string(name), type, bytes});
            changed = true;
        } else if (value->type != type || value->data != bytes) {
            value->type = type;
            value->data = bytes;
            changed = true;
        }
        return RegStatus::Success;
    });
}

RegStatus RegDeleteValue(HKEY key, std::string_view name)
{
    RegistryState& state = State();
    Lock lock(state.mutex);
    std::optional<OpenKey> open = FindKey(state, key);
    if (!open)
        return RegStatus::InvalidHandle;
    return ModifyKey(state, *open, [&](RegNode& node, bool& changed) {
        // Runs only after the access and read-only checks, so deleting a missing value from a
        // read-only hive gives AccessDenied, not NotFound.
        RegValue* value = FindValue(node, name);
        if (!value)
            return RegStatus::NotFound;
        node.values.erase(node.values.begin() + (value - node.values.data()));
        changed = true;
        return RegStatus::Success;
    });
}

RegStatus RegDeleteKey(HKEY key, std::string_view path) { return DeleteSubkey(key, path, false); }
RegStatus RegDeleteTree(HKEY key, std::string_view path) { return DeleteSubkey(key, path, true); }

RegStatus RegEnumKeyEx(HKEY key, uint32_t index, std::string* name)
{
    // The index applies to the tree as it is at this call. After a deletion later keys move down
    // by one, so a loop that deletes as it goes should keep asking for index 0.
    return ReadOpenKey(key, [&](const RegNode& node) {
        if (index >= node.subkeys.size())
            return RegStatus::NoMoreItems;
        if (name)
            *name = node.subkeys[index].name;
        return RegStatus::Success;
    });
}

RegStatus RegEnumValue(HKEY key, uint32_t index, std::string* name, uint32_t* type)
{
    return ReadOpenKey(key, [&](const RegNode& node) {
        if (index >= node.values.size())
            return RegStatus::NoMoreItems;
        if (name)
            *name = node.values[index].name;
        if (type)
            *type = node.values[index].type;
        return RegStatus::Success;
    });
}

// Keys already open with full access stay open, but their changes fail from then on, because
// Modify looks at the flag each time.
void SetRegistryReadOnly(bool read_only) { State().read_only = read_only; }

} // namespace plat
