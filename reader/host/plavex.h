// The wrapper of the dictionary image control (interface _DPlavex) as the
// dictionary dialog calls it, by dispatch id with the interface's argument
// types: 16-bit integers for sizes, modes and colours, 32-bit integers for
// the buffer slot and lengths, BOOL results.
//
// The slot "address" that MyGetBuffAddress gives and the display methods
// take is a handle token of the control's buffer slot, never an address
// (controls/dictimage/model/image_buffer_slot.h).
#pragma once

#include "reader/host/control_wrapper.h"

#include <cstdint>

inline const plat::Guid kPlavexClsid = plat::GuidFromLiteral("{7E94D3A8-2F18-11D6-8B42-0050A4B1C7D2}");

class CPlavex : public CControlWrapper {
public:
    const plat::Guid& GetClsid() const override;

    bool MySetSize(int16_t width, int16_t height);            // 1
    void MyReDraw();                                           // 2
    void MySetDispMode(int16_t mode);                          // 3
    bool MyPrintImage();                                       // 4
    bool MyDispQuenmarImage(int32_t slot, int32_t length);     // 5
    int32_t MyGetBuffAddress();                                // 6: 0 when the call fails
    bool MyDispHeader(int32_t slot, int32_t length);           // 7
    bool MySetBKColor(int16_t red, int16_t green, int16_t blue); // 8
    bool MySetMagnifierSize(int32_t width, int32_t height);    // 9
    bool MyCopy();                                             // 10
};
