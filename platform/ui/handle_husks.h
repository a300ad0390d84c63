// Inside the windowing layer: objects behind handles (menus, image lists)
// that stay allocated as husks once destroyed, as windows do, so a stale
// handle is never a dangling pointer; the live set says which still count.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_set>
#include <vector>

namespace plat {

template<typename T>
class HuskTable {
public:
    T* Make()
    {
        auto object = std::make_unique<T>();
        T* handle = object.get();
        std::lock_guard lock(m_mutex);
        m_all.push_back(std::move(object));
        m_live.insert(handle);
        return handle;
    }

    // The object while it is alive; null for a destroyed or foreign handle.
    T* Live(const T* handle)
    {
        if (!handle)
            return nullptr;
        std::lock_guard lock(m_mutex);
        return m_live.count(handle) ? const_cast<T*>(handle) : nullptr;
    }

    void Retire(const T* handle)
    {
        std::lock_guard lock(m_mutex);
        m_live.erase(handle);
    }

private:
    std::mutex m_mutex;
    std::unordered_set<const T*> m_live;
    std::vector<std::unique_ptr<T>> m_all;
};

} // namespace plat
