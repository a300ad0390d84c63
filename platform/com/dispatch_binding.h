// How the typed handlers of a dispatch table take their arguments and give
// their results. Each C++ parameter type stands for one variant type:
//
//   int16_t VT_I2, int32_t VT_I4, uint32_t VT_UI4, double VT_R8,
//   bool or VARIANT_BOOL VT_BOOL, Bstr or std::u16string VT_BSTR,
//   DispatchPtr VT_DISPATCH, Variant VT_VARIANT (any value),
//   int32_t* VT_BYREF|VT_I4, VARIANT_BOOL* VT_BYREF|VT_BOOL,
//   Variant* VT_BYREF|VT_VARIANT.
//
// Value parameters are converted from what the caller passed (references
// are read through). Reference parameters take only a reference of their own
// type, except Variant*, which also takes a plain value: the handler then
// writes into a copy that the caller does not see, as scripts pass values.
#pragma once

#include "platform/com/dispatch.h"

#include <cstddef>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

namespace plat::dispatch_binding {

template<typename Value, VARTYPE Vt>
struct ConvertedParam {
    static constexpr VARTYPE vt = Vt;
    using Holder = Variant;
    static HRESULT Bind(const Variant& arg, Holder& holder) { return VariantChangeType(holder, arg, Vt); }
};

template<typename P>
struct Param;

template<>
struct Param<int16_t> : ConvertedParam<int16_t, VT_I2> {
    static int16_t Get(Holder& h) { return h.I2(); }
};
template<>
struct Param<int32_t> : ConvertedParam<int32_t, VT_I4> {
    static int32_t Get(Holder& h) { return h.I4(); }
};
template<>
struct Param<uint32_t> : ConvertedParam<uint32_t, VT_UI4> {
    static uint32_t Get(Holder& h) { return h.UI4(); }
};
template<>
struct Param<double> : ConvertedParam<double, VT_R8> {
    static double Get(Holder& h) { return h.R8(); }
};
template<>
struct Param<bool> : ConvertedParam<bool, VT_BOOL> {
    static bool Get(Holder& h) { return h.Bool(); }
};
template<>
struct Param<VARIANT_BOOL> : ConvertedParam<VARIANT_BOOL, VT_BOOL> {
    static VARIANT_BOOL Get(Holder& h) { return ToVariantBool(h.Bool()); }
};
template<>
struct Param<Bstr> : ConvertedParam<Bstr, VT_BSTR> {
    static const Bstr& Get(Holder& h) { return h.BstrValue(); }
};
template<>
struct Param<std::u16string> : ConvertedParam<std::u16string, VT_BSTR> {
    static const std::u16string& Get(Holder& h) { return h.BstrValue().Str(); }
};
template<>
struct Param<DispatchPtr> : ConvertedParam<DispatchPtr, VT_DISPATCH> {
    static DispatchPtr Get(Holder& h) { return h.Dispatch(); }
};
template<>
struct Param<Variant> : ConvertedParam<Variant, VT_VARIANT> {
    static const Variant& Get(Holder& h) { return h; }
};

template<typename Target>
struct ExactRefParam {
    static constexpr VARTYPE vt = VT_BYREF | (std::is_same_v<Target, int32_t> ? VT_I4 : VT_BOOL);
    using Holder = Target*;
    static HRESULT Bind(const Variant& arg, Holder& holder)
    {
        if (arg.Vt() != vt)
            return DISP_E_TYPEMISMATCH;
        if constexpr (std::is_same_v<Target, int32_t>)
            holder = arg.RefI4();
        else
            holder = arg.RefBool();
        return S_OK;
    }
    static Target* Get(Holder& h) { return h; }
};

template<>
struct Param<int32_t*> : ExactRefParam<int32_t> {};
template<>
struct Param<VARIANT_BOOL*> : ExactRefParam<VARIANT_BOOL> {};

template<>
struct Param<Variant*> {
    static constexpr VARTYPE vt = VT_BYREF | VT_VARIANT;
    struct Holder {
        Variant copy;
        Variant* target = nullptr;
    };
    static HRESULT Bind(const Variant& arg, Holder& holder)
    {
        holder.target = arg.RefVariant();
        if (!holder.target) {
            holder.copy = arg;
            holder.target = &holder.copy;
        }
        return S_OK;
    }
    static Variant* Get(Holder& h) { return h.target; }
};

template<typename A>
using ParamOf = Param<std::remove_cvref_t<A>>;

// The variant type a handler's result stands for; VT_EMPTY for none (void,
// or an HRESULT that reports the call's status).
template<typename R>
constexpr VARTYPE ResultVt()
{
    if constexpr (std::is_void_v<R> || std::is_same_v<R, HRESULT>)
        return VT_EMPTY;
    else
        return ParamOf<R>::vt;
}

template<typename Self, typename Fn, typename R, typename... A, size_t... I>
HRESULT CallBound(Self& self, Fn fn, std::span<const Variant> args, Variant* result, std::index_sequence<I...>)
{
    if (args.size() != sizeof...(A))
        return DISP_E_BADPARAMCOUNT;
    std::tuple<typename ParamOf<A>::Holder...> holders;
    HRESULT hr = S_OK;
    ((hr = Failed(hr) ? hr : ParamOf<A>::Bind(args[I], std::get<I>(holders))), ...);
    if (Failed(hr))
        return hr;
    if constexpr (std::is_void_v<R>) {
        (self.*fn)(ParamOf<A>::Get(std::get<I>(holders))...);
        return S_OK;
    } else if constexpr (std::is_same_v<R, HRESULT>) {
        return (self.*fn)(ParamOf<A>::Get(std::get<I>(holders))...);
    } else {
        R value = (self.*fn)(ParamOf<A>::Get(std::get<I>(holders))...);
        if (result)
            *result = Variant(std::move(value));
        return S_OK;
    }
}

} // namespace plat::dispatch_binding
