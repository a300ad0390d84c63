/*
 * Gives out named memory as handles and views that share ownership of one mapped object. Create
 * and OpenExisting open the object by name. Map makes no new mapping but points into the object's
 * memory and holds a reference to it, so the memory outlives the handle while a view remains.
 * Failures come back as a closed handle with an error, or as an unmapped view.
 */
#include "platform/kernel/file_mapping.h"

#include "platform/kernel/shared_object_file.h"

#include <cerrno>
#include <utility>

namespace plat {

namespace {

detail::SharedObjectSpec Spec(std::size_t size)
{
    detail::SharedObjectSpec spec;
    spec.kind = "mapping";
    spec.size = size;
    // An existing mapping may be of another size than asked for: Create with 4096 on one of 4
    // bytes opens the 4 bytes.
    spec.fixedSize = false;
    return spec;
}

} // namespace

MappedView::MappedView(MappedView&& other) noexcept
    : m_object(std::move(other.m_object))
    , m_data(std::exchange(other.m_data, nullptr))
    , m_size(std::exchange(other.m_size, 0))
{
}

MappedView& MappedView::operator=(MappedView&& other) noexcept
{
    if (this != &other) {
        m_object = std::move(other.m_object);
        m_data = std::exchange(other.m_data, nullptr);
        m_size = std::exchange(other.m_size, 0);
    }
    return *this;
}

void MappedView::Unmap()
{
    m_object.reset();
    m_data = nullptr;
    m_size = 0;
}

FileMapping FileMapping::Failed(int error)
{
    FileMapping mapping;
    mapping.m_error = error;
    return mapping;
}

FileMapping FileMapping::Create(std::string_view name, std::size_t size)
{
    if (size == 0)
        return Failed(EINVAL);
    int error = 0;
    FileMapping mapping;
    mapping.m_object = detail::SharedObjectFile::Open(Spec(size), name,
        detail::Disposition::CreateOrOpen, &mapping.m_alreadyExisted, &error);
    return mapping.m_object ? std::move(mapping) : Failed(error);
}

FileMapping FileMapping::OpenExisting(std::string_view name)
{
    int error = 0;
    FileMapping mapping;
    // A size of 1 only says that an empty file is no mapping.
    mapping.m_object = detail::SharedObjectFile::Open(Spec(1), name,
        detail::Disposition::OpenExisting, &mapping.m_alreadyExisted, &error);
    return mapping.m_object ? std::move(mapping) : Failed(error);
}

std::size_t FileMapping::Size() const { return m_object ? m_object->Size() : 0; }

MappedView FileMapping::Map(std::size_t offset, std::size_t length) const
{
    MappedView view;
    if (!m_object || offset >= m_object->Size())
        return view;
    // The offset is below the size here, so this cannot wrap, and comparing the length with what
    // is left avoids a sum that could. At 32768 in 65536 bytes, a length of 0 becomes 32768.
    std::size_t available = m_object->Size() - offset;
    if (length == 0)
        length = available;
    if (length > available)
        return view;
    view.m_object = m_object;
    view.m_data = static_cast<char*>(m_object->Data()) + offset;
    view.m_size = length;
    return view;
}

bool FileMapping::HasOtherHandles() const
{
    return m_object && m_object->HasOtherHandles();
}

void FileMapping::Close()
{
    m_object.reset();
    m_alreadyExisted = false;
}

} // namespace plat
