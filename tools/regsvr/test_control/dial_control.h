// What the registrar's tests know of their test control, a module of its
// own ("qvrotest_dial.so") with one class, Dial, built only for the tests.
//
// Dial's interface, IDial:
//   1 Caption   property get/put, BSTR
//   2 Mode      property get/put, I2: only 0 and 1 are taken
//   3 Width     property get, I4
//   4 SetColor  (I2 red, I2 green, I2 blue) -> BOOL: TRUE when each is 0..255
//   5 Step      (I4 n): fires Moved(Caption, &first, &last) with first = n
//               and last = n + 9, then Changed(first + last) with what the
//               sinks left in first and last
//   6 MakeToken () -> I4: a handle token of the control's DialRecord
//   7 Half      (R8) -> R8
//   8 Next      (UI4) -> UI4, the value + 1
// Its events, _IDialEvents:
//   1 Moved     (BSTR caption, I4* first, I4* last)
//   2 Changed   (I4 value)
#pragma once

#include "platform/com/guid.h"
#include "platform/handles/handle_registry.h"

#include <cstdint>

namespace dial {

inline const plat::Guid kClsid = plat::GuidFromLiteral("{5B0D7E31-8C4A-4F2E-9D61-3A7C0B9E2F41}");
inline const plat::Guid kLibid = plat::GuidFromLiteral("{5B0D7E32-8C4A-4F2E-9D61-3A7C0B9E2F41}");
inline const plat::Guid kIidDial = plat::GuidFromLiteral("{5B0D7E33-8C4A-4F2E-9D61-3A7C0B9E2F41}");
inline const plat::Guid kIidDialEvents = plat::GuidFromLiteral("{5B0D7E34-8C4A-4F2E-9D61-3A7C0B9E2F41}");
inline constexpr char16_t kProgId[] = u"QvroTest.Dial.1";
inline constexpr char16_t kVersionIndependentProgId[] = u"QvroTest.Dial";
inline constexpr char kModuleFile[] = "qvrotest_dial.so";

inline constexpr plat::HandleType kRecordType = plat::HandleTypeTag("DIAL");

// The record a token of MakeToken names: the control's mode and width at
// the time of the call.
struct DialRecord {
    int32_t mode;
    int32_t width;
};

} // namespace dial
