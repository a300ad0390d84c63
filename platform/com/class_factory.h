// Class factories: what makes the objects of one class. A control module
// keeps one factory per class (ComModule); the host reaches them by class
// identifier (class_objects.h).
#pragma once

#include "platform/com/dispatch.h"

#include <memory>
#include <new>

namespace plat {

class IClassFactory {
public:
    virtual ~IClassFactory();

    virtual HRESULT CreateInstance(DispatchPtr& object) = 0;
};

// Makes default-constructed objects of T.
template<typename T>
class ClassFactory final : public IClassFactory {
public:
    HRESULT CreateInstance(DispatchPtr& object) override
    {
        try {
            object = std::make_shared<T>();
        } catch (const std::bad_alloc&) {
            object.reset();
            return E_OUTOFMEMORY;
        }
        return S_OK;
    }
};

} // namespace plat
