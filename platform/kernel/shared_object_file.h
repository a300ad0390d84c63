// One open handle on the memory of a kernel object: a file in the kernel
// object folder for a named object, anonymous shared memory for an unnamed
// one. Events, mutexes and file mappings keep their state in it.
//
// A named object exists while some handle on it is open, in any process, as
// the platform's named objects did; a file left behind by a process that
// died is not an object. Each handle holds a read lock on byte 0 of the file
// (an open-file-description lock, which goes away with the handle or its
// process, however that ends); byte 1 is a guard held for the short time in
// which a handle is opened or closed. The opener that finds no other lock
// holder starts the object afresh, and the last handle to close removes the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace plat::detail {

enum class Disposition {
    CreateOrOpen, // create the object, or open it when it exists
    OpenExisting, // open it only when it exists
};

struct SharedObjectSpec {
    const char* kind = "";     // file-name prefix that keeps kinds apart
    std::size_t size = 0;      // bytes of a new object; 0 maps nothing
    bool fixedSize = true;     // an existing object must have exactly this size
    // Non-zero: the first word of the object, which initialize writes last;
    // an existing object without it is refused (EINVAL).
    std::uint32_t magic = 0;
    // Fills a new object's memory, which starts zeroed; false fails the create.
    std::function<bool(void* data)> initialize;
};

class SharedObjectFile {
public:
    // The handle, or null with *error set (ENOENT: OpenExisting found no
    // object; EINVAL: an empty name or an object of another size).
    static std::shared_ptr<SharedObjectFile> Open(const SharedObjectSpec& spec, std::string_view name,
        Disposition disposition, bool* existed, int* error);
    // Memory shared with threads of this process and with children forked
    // after its creation.
    static std::shared_ptr<SharedObjectFile> CreateAnonymous(const SharedObjectSpec& spec, int* error);

    ~SharedObjectFile();
    SharedObjectFile(const SharedObjectFile&) = delete;
    SharedObjectFile& operator=(const SharedObjectFile&) = delete;

    void* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }

    // True while another handle, in this process or another, keeps the
    // object open: how one side of a shared-memory conversation sees that
    // the other side is still there. Always false for anonymous memory.
    bool HasOtherHandles() const;

private:
    SharedObjectFile() = default;

    int m_fd = -1; // -1 for anonymous memory
    std::string m_path;
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

} // namespace plat::detail
