/*
 * Gives typed C++ calls for the methods of the COM control with the class id kPlavexClsid. Each
 * wrapper packs its arguments into variants as wide as its own parameters and passes them with a
 * fixed dispatch id to InvokeBool or InvokeMethod.
 */
#include "reader/host/plavex.h"

using plat::Variant;

namespace {

// The control finds a method by this number alone, so an id must match the control's own.
enum : plat::DISPID {
    kMySetSize = 1,
    kMyReDraw = 2,
    kMySetDispMode = 3,
    kMyPrintImage = 4,
    kMyDispQuenmarImage = 5,
    kMyGetBuffAddress = 6,
    kMyDispHeader = 7,
    kMySetBKColor = 8,
    kMySetMagnifierSize = 9,
    kMyCopy = 10,
};

} // namespace

const plat::Guid& CPlavex::GetClsid() const
{
    return kPlavexClsid;
}

bool CPlavex::MySetSize(int16_t width, int16_t height)
{
    return InvokeBool(kMySetSize, {Variant(width), Variant(height)});
}

void CPlavex::MyReDraw()
{
    InvokeMethod(kMyReDraw);
}

void CPlavex::MySetDispMode(int16_t mode)
{
    InvokeMethod(kMySetDispMode, {Variant(mode)});
}

bool CPlavex::MyPrintImage()
{
    return InvokeBool(kMyPrintImage);
}

bool CPlavex::MyDispQuenmarImage(int32_t slot, int32_t length)
{
    return InvokeBool(kMyDispQuenmarImage, {Variant(slot), Variant(length)});
}

// A failed call and a result that doesn't convert to a 32-bit integer both give 0.
int32_t CPlavex::MyGetBuffAddress()
{
    Variant result;
    if (plat::Failed(InvokeMethod(kMyGetBuffAddress, {}, &result)))
        return 0;
    return result.ToI4().value_or(0);
}

bool CPlavex::MyDispHeader(int32_t slot, int32_t length)
{
    return InvokeBool(kMyDispHeader, {Variant(slot), Variant(length)});
}

bool CPlavex::MySetBKColor(int16_t red, int16_t green, int16_t blue)
{
    return InvokeBool(kMySetBKColor, {Variant(red), Variant(green), Variant(blue)});
}

bool CPlavex::MySetMagnifierSize(int32_t width, int32_t height)
{
    return InvokeBool(kMySetMagnifierSize, {Variant(width), Variant(height)});
}

bool CPlavex::MyCopy()
{
    return InvokeBool(kMyCopy);
}
