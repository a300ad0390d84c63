// Status codes of automation calls. HRESULT is a type of its own (not a plain
// int32_t) so that dispatch tables can tell a handler that reports a status
// from one that returns a 32-bit integer result. The numeric values are the
// ones callers test and that registration entries return.
#pragma once

#include <cstdint>

namespace plat {

enum HRESULT : int32_t {};

constexpr HRESULT MakeHresult(uint32_t bits)
{
    return static_cast<HRESULT>(static_cast<int32_t>(bits));
}

constexpr HRESULT S_OK = MakeHresult(0);
constexpr HRESULT S_FALSE = MakeHresult(1);
constexpr HRESULT E_NOTIMPL = MakeHresult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHresult(0x80004002);
constexpr HRESULT E_POINTER = MakeHresult(0x80004003);
constexpr HRESULT E_FAIL = MakeHresult(0x80004005);
constexpr HRESULT E_ACCESSDENIED = MakeHresult(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = MakeHresult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHresult(0x80070057);

constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHresult(0x80020003);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHresult(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHresult(0x80020006);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHresult(0x80020008);
constexpr HRESULT DISP_E_OVERFLOW = MakeHresult(0x8002000A);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHresult(0x8002000E);

constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHresult(0x80040200);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHresult(0x80040111);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHresult(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = MakeHresult(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHresult(0x800401F8);
constexpr HRESULT SELFREG_E_TYPELIB = MakeHresult(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = MakeHresult(0x80040201);

constexpr bool Succeeded(HRESULT hr) { return static_cast<int32_t>(hr) >= 0; }
constexpr bool Failed(HRESULT hr) { return static_cast<int32_t>(hr) < 0; }

} // namespace plat
