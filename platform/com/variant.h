// The value of an automation argument, result or property: one of the
// variant types below, or a reference to a 32-bit integer, a boolean or
// another variant that a callee may write through (BeforeNavigate2's cancel
// flag, Navigate's arguments, the page range of a catalogue event).
//
// Type numbers keep the values that callers and type descriptions use.
#pragma once

#include "platform/com/bstr.h"
#include "platform/com/hresult.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <variant>

namespace plat {

class IDispatch;
using DispatchPtr = std::shared_ptr<IDispatch>;

using VARTYPE = uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UI4 = 19,
    VT_BYREF = 0x4000,
};

// The automation boolean: -1 true, 0 false. A type of its own so that a
// reference to it differs from a reference to a 16-bit integer.
enum VARIANT_BOOL : int16_t { VARIANT_FALSE = 0, VARIANT_TRUE = -1 };

constexpr VARIANT_BOOL ToVariantBool(bool value) { return value ? VARIANT_TRUE : VARIANT_FALSE; }

class Variant {
public:
    Variant() = default;
    Variant(int16_t value) : m_value(value) {}
    Variant(int32_t value) : m_value(value) {}
    Variant(uint32_t value) : m_value(value) {}
    Variant(double value) : m_value(value) {}
    Variant(bool value) : m_value(ToVariantBool(value)) {}
    Variant(VARIANT_BOOL value) : m_value(value ? VARIANT_TRUE : VARIANT_FALSE) {}
    Variant(Bstr value) : m_value(std::move(value)) {}
    Variant(std::u16string text) : m_value(Bstr(std::move(text))) {}
    Variant(std::u16string_view text) : m_value(Bstr(text)) {}
    Variant(const char16_t* text) : m_value(Bstr(text)) {}
    Variant(DispatchPtr value) : m_value(std::move(value)) {}

    static Variant Null();
    // References: the target must outlive every use of the variant.
    static Variant ByRef(int32_t* target);
    static Variant ByRef(VARIANT_BOOL* target);
    static Variant ByRef(Variant* target);

    VARTYPE Vt() const;
    bool IsByRef() const { return (Vt() & VT_BYREF) != 0; }

    // Exact readers: the value when the variant holds that type (not through
    // a reference), else 0, false, the empty string or null.
    int16_t I2() const { return Get<int16_t>(); }
    int32_t I4() const { return Get<int32_t>(); }
    uint32_t UI4() const { return Get<uint32_t>(); }
    double R8() const { return Get<double>(); }
    bool Bool() const { return Get<VARIANT_BOOL>() != VARIANT_FALSE; }
    const Bstr& BstrValue() const;
    DispatchPtr Dispatch() const { return Get<DispatchPtr>(); }
    int32_t* RefI4() const { return Get<int32_t*>(); }
    VARIANT_BOOL* RefBool() const { return Get<VARIANT_BOOL*>(); }
    Variant* RefVariant() const { return Get<Variant*>(); }

    // Converted readers (see ChangeType); no value when the conversion fails.
    std::optional<int16_t> ToI2() const;
    std::optional<int32_t> ToI4() const;
    std::optional<uint32_t> ToUI4() const;
    std::optional<double> ToR8() const;
    std::optional<bool> ToBool() const;
    std::optional<Bstr> ToBstr() const;

    // Writes through a reference: the referenced value is converted to its
    // own type (a referenced variant takes the value as it is). Fails with
    // DISP_E_TYPEMISMATCH when this variant is no reference.
    HRESULT Assign(const Variant& value) const;

    // Shallow equality: same type and value; dispatch values and references
    // compare by identity.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    using Storage = std::variant<std::monostate, NullTag, int16_t, int32_t, uint32_t, double,
        VARIANT_BOOL, Bstr, DispatchPtr, int32_t*, VARIANT_BOOL*, Variant*>;

    template<typename Target>
    static Variant Holding(Target value);

    template<typename T>
    T Get() const
    {
        const T* value = std::get_if<T>(&m_value);
        return value ? *value : T{};
    }

    Storage m_value;
};

// Converts `source` to type `vt` (VT_I2, VT_I4, VT_UI4, VT_R8, VT_BOOL,
// VT_BSTR, VT_DISPATCH, or VT_VARIANT for the value as it is). A reference is
// read through first, so VT_VARIANT gives the referenced value. Rules:
// - empty converts to 0, false, the empty string or a null dispatch; null
//   converts to nothing;
// - integers out of the target's range fail with DISP_E_OVERFLOW; reals are
//   rounded half to even first;
// - booleans are -1 and 0 as numbers, "True" and "False" as text;
// - text is read as a number with blanks around it allowed ("True" and
//   "False" in any letter case for booleans); any other text fails with
//   DISP_E_TYPEMISMATCH, as do dispatch values to any type but dispatch.
// `dest` is left unchanged when the conversion fails.
HRESULT VariantChangeType(Variant& dest, const Variant& source, VARTYPE vt);

} // namespace plat
