/*
 * Converts automation values between types and writes through references. The optional-returning
 * readers and Assign's typed references go through VariantChangeType, which reads through a
 * reference first and then picks a helper by target type. Numeric targets pass through a double,
 * which holds every 32-bit integer exactly. Helpers fill a local value, and the destination is
 * written only once they succeed.
 */
#include "platform/com/variant.h"

#include "platform/text/ascii_case.h"
#include "platform/text/blanks.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace plat {

namespace {

// The value behind a reference, or the variant itself.
const Variant& Dereferenced(const Variant& source)
{
    // Follows one level only: if the inner variant is itself a reference, that reference is
    // returned.
    if (Variant* inner = source.RefVariant())
        return *inner;
    return source;
}

// Rounds half to even, the way automation turns reals into integers.
double RoundHalfEven(double value)
{
    // 2.5 has floor 2, which is even, and gives 2; 3.5 gives 4; -2.5 has floor -3, which is odd,
    // and gives -2. An infinity stays infinite and fails the range test in ToInteger.
    double floor = std::floor(value);
    double diff = value - floor;
    if (diff > 0.5)
        return floor + 1;
    if (diff < 0.5)
        return floor;
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

// Reads decimal text ("-12", " 2.5 ", "1e3") as a real; DISP_E_TYPEMISMATCH
// for anything else, DISP_E_OVERFLOW past the range of a real.
HRESULT ParseNumber(std::u16string_view text, double& value)
{
    text = TrimBlanks(text);
    std::string narrow;
    for (char16_t c : text) {
        if (c > 0x7F)
            return DISP_E_TYPEMISMATCH;
        narrow.push_back(static_cast<char>(c));
    }
    size_t start = 0;
    bool negative = false;
    // The sign is taken off by hand because from_chars does not accept a leading plus. A second
    // sign, as in "+-5", is refused by the next test.
    if (start < narrow.size() && (narrow[start] == '+' || narrow[start] == '-')) {
        negative = narrow[start] == '-';
        ++start;
    }
    // Only digits or a point may follow the sign: from_chars would also take
    // "inf" and "nan", which are no numbers to a caller.
    if (start == narrow.size() || !(std::isdigit(static_cast<unsigned char>(narrow[start])) || narrow[start] == '.'))
        return DISP_E_TYPEMISMATCH;
    const char* first = narrow.data() + start;
    const char* last = narrow.data() + narrow.size();
    auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range)
        return DISP_E_OVERFLOW;
    // from_chars stops at the first character it cannot use, so "12abc" reads 12 and leaves end
    // short of last.
    if (error != std::errc() || end != last)
        return DISP_E_TYPEMISMATCH;
    if (negative)
        value = -value;
    return S_OK;
}

// The source as a real number, for the numeric targets.
HRESULT NumberOf(const Variant& source, double& value)
{
    switch (source.Vt()) {
    case VT_EMPTY:
        value = 0;
        return S_OK;
    case VT_I2:
        value = source.I2();
        return S_OK;
    case VT_I4:
        value = source.I4();
        return S_OK;
    case VT_UI4:
        value = source.UI4();
        return S_OK;
    case VT_R8:
        value = source.R8();
        return S_OK;
    case VT_BOOL:
        value = source.Bool() ? -1 : 0;
        return S_OK;
    case VT_BSTR:
        return ParseNumber(source.BstrValue().View(), value);
    // Null, dispatch values and references have no numeric value.
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

template<typename Int>
HRESULT ToInteger(const Variant& source, Int& out)
{
    double value = 0;
    HRESULT hr = NumberOf(source, value);
    if (Failed(hr))
        return hr;
    // Comparisons with NaN are false, so it would slip through the range test below, and casting
    // it to an integer is undefined.
    if (std::isnan(value))
        return DISP_E_OVERFLOW;
    // Rounding comes before the range test: for a 16-bit target 32767.4 becomes 32767 and fits,
    // while 32767.5 becomes 32768 and overflows.
    value = RoundHalfEven(value);
    if (value < static_cast<double>(std::numeric_limits<Int>::min())
        || value > static_cast<double>(std::numeric_limits<Int>::max()))
        return DISP_E_OVERFLOW;
    out = static_cast<Int>(value);
    return S_OK;
}

HRESULT ToBoolean(const Variant& source, bool& out)
{
    if (source.Vt() == VT_BSTR) {
        std::u16string_view text = TrimBlanks(source.BstrValue().View());
        if (EqualsAsciiNoCase(text, u"true")) {
            out = true;
            return S_OK;
        }
        if (EqualsAsciiNoCase(text, u"false")) {
            out = false;
            return S_OK;
        }
    }
    // Text that is neither word falls through to be read as a number, so "0" gives false and "2"
    // gives true.
    double value = 0;
    HRESULT hr = NumberOf(source, value);
    if (Failed(hr))
        return hr;
    out = value != 0;
    return S_OK;
}

std::u16string Widened(std::string_view text)
{
    // Widening character by character is right only for ASCII, which is all that to_chars writes.
    return std::u16string(text.begin(), text.end());
}

HRESULT ToText(const Variant& source, Bstr& out)
{
    // Large enough for any number written below, the longest shortest-form real taking 24
    // characters, so the to_chars results need no error test.
    char buffer[64];
    switch (source.Vt()) {
    case VT_EMPTY:
        out = Bstr();
        return S_OK;
    case VT_BSTR:
        out = source.BstrValue();
        return S_OK;
    case VT_BOOL:
        out = Bstr(source.Bool() ? u"True" : u"False");
        return S_OK;
    case VT_I2:
    case VT_I4:
    case VT_UI4: {
        // 64 bits hold both the signed and the unsigned 32-bit range, so one to_chars call serves
        // all three types.
        int64_t value = source.UI4();
        if (source.Vt() == VT_I2)
            value = source.I2();
        else if (source.Vt() == VT_I4)
            value = source.I4();
        auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out = Bstr(Widened(std::string_view(buffer, result.ptr - buffer)));
        return S_OK;
    }
    case VT_R8: {
        // The shortest text that reads back as the same real.
        auto result = std::to_chars(buffer, buffer + sizeof buffer, source.R8());
        out = Bstr(Widened(std::string_view(buffer, result.ptr - buffer)));
        return S_OK;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace

template<typename Target>
Variant Variant::Holding(Target value)
{
    // Sets the storage directly: passed to the public constructors, a raw pointer would convert to
    // bool and make a boolean variant.
    Variant v;
    v.m_value = value;
    return v;
}

Variant Variant::Null() { return Holding(NullTag{}); }
Variant Variant::ByRef(int32_t* target) { return Holding(target); }
Variant Variant::ByRef(VARIANT_BOOL* target) { return Holding(target); }
Variant Variant::ByRef(Variant* target) { return Holding(target); }

VARTYPE Variant::Vt() const
{
    // Must list the types in the order of Storage's alternatives: int32_t is alternative 3, and
    // entry 3 is VT_I4. The assertion below catches a difference in count, not in order.
    static constexpr VARTYPE types[] = {
        VT_EMPTY, VT_NULL, VT_I2, VT_I4, VT_UI4, VT_R8, VT_BOOL, VT_BSTR, VT_DISPATCH,
        VT_BYREF | VT_I4, VT_BYREF | VT_BOOL, VT_BYREF | VT_VARIANT,
    };
    static_assert(std::size(types) == std::variant_size_v<Storage>);
    return types[m_value.index()];
}

const Bstr& Variant::BstrValue() const
{
    // Static, so that the returned reference outlives the call when no string is held.
    static const Bstr empty;
    const Bstr* value = std::get_if<Bstr>(&m_value);
    return value ? *value : empty;
}

namespace {

// The source converted to vt and read with the exact reader for it.
template<typename Reader>
auto Converted(const Variant& source, VARTYPE vt, Reader read)
    -> std::optional<std::remove_cvref_t<decltype((std::declval<Variant>().*read)())>>
{
    Variant converted;
    if (Failed(VariantChangeType(converted, source, vt)))
        return std::nullopt;
    // The return type drops references, so a string is copied out before the local variant is
    // destroyed.
    return (converted.*read)();
}

} // namespace

std::optional<int16_t> Variant::ToI2() const { return Converted(*this, VT_I2, &Variant::I2); }
std::optional<int32_t> Variant::ToI4() const { return Converted(*this, VT_I4, &Variant::I4); }
std::optional<uint32_t> Variant::ToUI4() const { return Converted(*this, VT_UI4, &Variant::UI4); }
std::optional<double> Variant::ToR8() const { return Converted(*this, VT_R8, &Variant::R8); }
std::optional<bool> Variant::ToBool() const { return Converted(*this, VT_BOOL, &Variant::Bool); }
std::optional<Bstr> Variant::ToBstr() const { return Converted(*this, VT_BSTR, &Variant::BstrValue); }

// Const because only the target is written, not this variant. For typed references each conversion
// failure is reported as DISP_E_TYPEMISMATCH, an out-of-range number included, and the target
// keeps its value.
HRESULT Variant::Assign(const Variant& value) const
{
    if (Variant* target = RefVariant()) {
        // Copy first: the value may live inside the target.
        Variant copy = Dereferenced(value);
        *target = std::move(copy);
        return S_OK;
    }
    if (int32_t* target = RefI4()) {
        std::optional<int32_t> converted = value.ToI4();
        if (!converted)
            return DISP_E_TYPEMISMATCH;
        *target = *converted;
        return S_OK;
    }
    if (VARIANT_BOOL* target = RefBool()) {
        std::optional<bool> converted = value.ToBool();
        if (!converted)
            return DISP_E_TYPEMISMATCH;
        *target = ToVariantBool(*converted);
        return S_OK;
    }
    return DISP_E_TYPEMISMATCH;
}

bool operator==(const Variant& a, const Variant& b)
{
    // The alternative is compared before the value, so a 16-bit 5 and a 32-bit 5 are not equal.
    return a.m_value == b.m_value;
}

HRESULT VariantChangeType(Variant& dest, const Variant& original, VARTYPE vt)
{
    // Working on a copy lets dest and original be the same variant.
    Variant source = original;
    if (int32_t* ref = source.RefI4())
        source = Variant(*ref);
    else if (VARIANT_BOOL* ref = source.RefBool())
        source = Variant(*ref);
    else if (source.RefVariant())
        source = Dereferenced(original);

    // Must come before the refusal below, so that null and dispatch values can still pass through
    // unchanged.
    if (vt == VT_VARIANT || vt == source.Vt()) {
        dest = std::move(source);
        return S_OK;
    }
    // A reference still present here has a null target or came out of a referenced variant.
    if (source.Vt() == VT_NULL || source.Vt() == VT_DISPATCH || source.IsByRef())
        return DISP_E_TYPEMISMATCH;

    HRESULT hr = S_OK;
    switch (vt) {
    case VT_I2: {
        int16_t value = 0;
        // The same pattern serves each type below: convert into a local, then assign dest only on
        // success.
        if (Succeeded(hr = ToInteger(source, value)))
            dest = Variant(value);
        return hr;
    }
    case VT_I4: {
        int32_t value = 0;
        if (Succeeded(hr = ToInteger(source, value)))
            dest = Variant(value);
        return hr;
    }
    case VT_UI4: {
        uint32_t value = 0;
        if (Succeeded(hr = ToInteger(source, value)))
            dest = Variant(value);
        return hr;
    }
    case VT_R8: {
        double value = 0;
        if (Succeeded(hr = NumberOf(source, value)))
            dest = Variant(value);
        return hr;
    }
    case VT_BOOL: {
        bool value = false;
        if (Succeeded(hr = ToBoolean(source, value)))
            dest = Variant(value);
        return hr;
    }
    case VT_BSTR: {
        Bstr value;
        if (Succeeded(hr = ToText(source, value)))
            dest = Variant(std::move(value));
        return hr;
    }
    case VT_DISPATCH:
        // A dispatch source asked for as dispatch has already returned above, so only empty is
        // left to convert, giving a null pointer.
        if (source.Vt() != VT_EMPTY)
            return DISP_E_TYPEMISMATCH;
        dest = Variant(DispatchPtr());
        return S_OK;
    // Targets with no conversion, such as VT_NULL or a reference type, end here.
    default:
        return DISP_E_BADVARTYPE;
    }
}

} // namespace plat
