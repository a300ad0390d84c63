// Named shared memory of a fixed size: a file mapping that processes of this
// user open by name and map as views. A new mapping starts zeroed. Like a
// named event it exists while a handle or a view on it is open somewhere
// (see event.h); a view keeps its mapping alive after the handle is closed.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace plat {

namespace detail {
class SharedObjectFile;
}

// A window on a file mapping's memory; unmapped by Unmap or its destructor.
class MappedView {
public:
    MappedView() = default;
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;

    bool IsMapped() const { return m_data != nullptr; }
    explicit operator bool() const { return IsMapped(); }
    void* Data() const { return m_data; }
    std::size_t Size() const { return m_size; }
    // Safe to call twice.
    void Unmap();

private:
    friend class FileMapping;

    std::shared_ptr<detail::SharedObjectFile> m_object;
    void* m_data = nullptr;
    std::size_t m_size = 0;
};

class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping() = default;
    FileMapping(FileMapping&&) noexcept = default;
    FileMapping& operator=(FileMapping&&) noexcept = default;
    FileMapping(const FileMapping&) = delete;
    FileMapping& operator=(const FileMapping&) = delete;

    // Creates a mapping of size bytes (above 0), or opens the one that
    // exists under the name, which keeps its own size (AlreadyExisted()).
    static FileMapping Create(std::string_view name, std::size_t size);
    static FileMapping OpenExisting(std::string_view name);

    bool IsOpen() const { return m_object != nullptr; }
    explicit operator bool() const { return IsOpen(); }
    bool AlreadyExisted() const { return m_alreadyExisted; }
    int Error() const { return m_error; }
    std::size_t Size() const;

    // length bytes from offset, 0 for the rest of the mapping; an unmapped
    // view when the range does not lie inside the mapping.
    MappedView Map(std::size_t offset = 0, std::size_t length = 0) const;

    // True while another handle (or a view made from one), in this process
    // or another, keeps the mapping open: the liveness check of a peer on
    // shared memory. Views made from this handle do not count.
    bool HasOtherHandles() const;

    // Safe to call twice; views already made stay valid.
    void Close();

private:
    static FileMapping Failed(int error);

    std::shared_ptr<detail::SharedObjectFile> m_object;
    bool m_alreadyExisted = false;
    int m_error = 0;
};

} // namespace plat
