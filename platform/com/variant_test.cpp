/*
 * Checks how Variant values convert between types, how references read and write the storage they
 * point at, and how odd contents are kept. The conversions are a table run through
 * VariantChangeType, where each row states the result code and, on success, the value expected.
 * The reference tests wrap local variables with ByRef and then look at the locals themselves, so a
 * write is proved by the variable and not by the variant. The last test covers raw boolean values
 * and text with a NUL inside.
 */
#include "platform/com/variant.h"
#include "platform/com/variant_printer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using plat::Variant;

// One row of the conversion table. Rows that expect a failure leave result empty, because the loop
// then compares the destination with its starting value instead.
struct ChangeCase {
    const char* what;
    Variant source;
    plat::VARTYPE target;
    plat::HRESULT expected;
    Variant result; // compared when the conversion succeeds
};

TEST(Variant, ConvertsBetweenTheAutomationTypes)
{
    // Numeric rows sit at the edges of the target: -32768 fits I2, while 32768 is one too many and
    // overflows. Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4, but 2.51 gives
    // 3. Text may have blanks around the number, yet "12a" is a type mismatch and not 12. EMPTY
    // becomes the target's zero or empty value, while NULL is refused.
    const ChangeCase cases[] = {
        {"I4 to I2 in range", Variant(int32_t(-32768)), plat::VT_I2, plat::S_OK, Variant(int16_t(-32768))},
        {"I4 to I2 overflow", Variant(int32_t(32768)), plat::VT_I2, plat::DISP_E_OVERFLOW, {}},
        {"I4 negative to UI4", Variant(int32_t(-1)), plat::VT_UI4, plat::DISP_E_OVERFLOW, {}},
        {"UI4 max to I4", Variant(uint32_t(0xFFFFFFFF)), plat::VT_I4, plat::DISP_E_OVERFLOW, {}},
        {"UI4 to R8", Variant(uint32_t(0xFFFFFFFF)), plat::VT_R8, plat::S_OK, Variant(4294967295.0)},
        {"R8 half rounds to even (down)", Variant(2.5), plat::VT_I4, plat::S_OK, Variant(int32_t(2))},
        {"R8 half rounds to even (up)", Variant(3.5), plat::VT_I4, plat::S_OK, Variant(int32_t(4))},
        {"R8 negative half", Variant(-2.5), plat::VT_I2, plat::S_OK, Variant(int16_t(-2))},
        {"R8 above half", Variant(2.51), plat::VT_I4, plat::S_OK, Variant(int32_t(3))},
        {"R8 NaN to I4", Variant(std::nan("")), plat::VT_I4, plat::DISP_E_OVERFLOW, {}},
        {"R8 huge to I4", Variant(1e10), plat::VT_I4, plat::DISP_E_OVERFLOW, {}},
        {"BOOL true to I4", Variant(true), plat::VT_I4, plat::S_OK, Variant(int32_t(-1))},
        {"BOOL false to I2", Variant(false), plat::VT_I2, plat::S_OK, Variant(int16_t(0))},
        {"I2 to BOOL", Variant(int16_t(7)), plat::VT_BOOL, plat::S_OK, Variant(true)},
        {"R8 zero to BOOL", Variant(0.0), plat::VT_BOOL, plat::S_OK, Variant(false)},
        {"BOOL to BSTR", Variant(true), plat::VT_BSTR, plat::S_OK, Variant(u"True")},
        {"I4 to BSTR", Variant(int32_t(-42)), plat::VT_BSTR, plat::S_OK, Variant(u"-42")},
        {"UI4 to BSTR", Variant(uint32_t(4000000000u)), plat::VT_BSTR, plat::S_OK, Variant(u"4000000000")},
        {"R8 to BSTR shortest", Variant(0.1), plat::VT_BSTR, plat::S_OK, Variant(u"0.1")},
        {"BSTR with blanks to I4", Variant(u"  123 "), plat::VT_I4, plat::S_OK, Variant(int32_t(123))},
        {"BSTR signed to I2", Variant(u"+12"), plat::VT_I2, plat::S_OK, Variant(int16_t(12))},
        {"BSTR real to I4", Variant(u"2.5"), plat::VT_I4, plat::S_OK, Variant(int32_t(2))},
        {"BSTR exponent to R8", Variant(u"1e3"), plat::VT_R8, plat::S_OK, Variant(1000.0)},
        {"BSTR too big for R8", Variant(u"1e999"), plat::VT_R8, plat::DISP_E_OVERFLOW, {}},
        {"BSTR too big for I2", Variant(u"40000"), plat::VT_I2, plat::DISP_E_OVERFLOW, {}},
        {"BSTR letters to I4", Variant(u"12a"), plat::VT_I4, plat::DISP_E_TYPEMISMATCH, {}},
        {"BSTR inf to R8", Variant(u"inf"), plat::VT_R8, plat::DISP_E_TYPEMISMATCH, {}},
        {"BSTR empty to I4", Variant(u""), plat::VT_I4, plat::DISP_E_TYPEMISMATCH, {}},
        {"BSTR CJK to I4", Variant(u"\u4E00"), plat::VT_I4, plat::DISP_E_TYPEMISMATCH, {}},
        {"BSTR true to BOOL", Variant(u" TRUE "), plat::VT_BOOL, plat::S_OK, Variant(true)},
        {"BSTR false to BOOL", Variant(u"false"), plat::VT_BOOL, plat::S_OK, Variant(false)},
        {"BSTR number to BOOL", Variant(u"-1"), plat::VT_BOOL, plat::S_OK, Variant(true)},
        {"BSTR word to BOOL", Variant(u"yes"), plat::VT_BOOL, plat::DISP_E_TYPEMISMATCH, {}},
        {"EMPTY to I4", Variant(), plat::VT_I4, plat::S_OK, Variant(int32_t(0))},
        {"EMPTY to BSTR", Variant(), plat::VT_BSTR, plat::S_OK, Variant(u"")},
        {"EMPTY to DISPATCH", Variant(), plat::VT_DISPATCH, plat::S_OK, Variant(plat::DispatchPtr())},
        {"NULL to I4", Variant::Null(), plat::VT_I4, plat::DISP_E_TYPEMISMATCH, {}},
        {"NULL to BSTR", Variant::Null(), plat::VT_BSTR, plat::DISP_E_TYPEMISMATCH, {}},
        {"I4 to DISPATCH", Variant(int32_t(1)), plat::VT_DISPATCH, plat::DISP_E_TYPEMISMATCH, {}},
        {"dispatch to I4", Variant(plat::DispatchPtr()), plat::VT_I4, plat::DISP_E_TYPEMISMATCH, {}},
        {"unsupported target", Variant(int32_t(1)), plat::VT_BYREF | plat::VT_I4, plat::DISP_E_BADVARTYPE, {}},
    };
    for (const ChangeCase& c : cases) {
        // The destination starts with a known text, so that a failed conversion can be shown to
        // leave it as it was.
        Variant dest(u"untouched");
        plat::HRESULT hr = plat::VariantChangeType(dest, c.source, c.target);
        // The row's label goes into each message because all rows share these assertions.
        EXPECT_EQ(hr, c.expected) << c.what;
        if (plat::Succeeded(c.expected)) {
            EXPECT_EQ(dest, c.result) << c.what;
        } else {
            EXPECT_EQ(dest, Variant(u"untouched")) << c.what;
        }
    }
}

TEST(Variant, ReadsThroughReferences)
{
    // The three references point at these locals, which therefore have to outlive them.
    int32_t number = 41;
    plat::VARIANT_BOOL flag = plat::VARIANT_TRUE;
    Variant inner(u"17");
    const Variant numberRef = Variant::ByRef(&number);
    const Variant flagRef = Variant::ByRef(&flag);
    const Variant innerRef = Variant::ByRef(&inner);

    // The type of a reference is the VT_BYREF bit joined with the type of what it points at.
    EXPECT_EQ(numberRef.Vt(), plat::VT_BYREF | plat::VT_I4);
    EXPECT_EQ(flagRef.Vt(), plat::VT_BYREF | plat::VT_BOOL);
    EXPECT_EQ(innerRef.Vt(), plat::VT_BYREF | plat::VT_VARIANT);
    EXPECT_EQ(numberRef.ToBstr(), plat::Bstr(u"41"));
    // VARIANT_TRUE has the numeric value -1, so a true flag reads as -1 and not 1.
    EXPECT_EQ(flagRef.ToI2(), int16_t(-1));
    // Two steps happen here: the reference leads to inner, and its text "17" is then parsed as a
    // number.
    EXPECT_EQ(innerRef.ToI4(), 17);

    Variant value;
    // With VT_VARIANT as the target the reference is resolved but the value keeps its own type, so
    // the result is text and not the number 17.
    ASSERT_EQ(plat::VariantChangeType(value, innerRef, plat::VT_VARIANT), plat::S_OK);
    EXPECT_EQ(value, Variant(u"17"));
    // The exact readers do not look through references.
    EXPECT_EQ(numberRef.I4(), 0);
}

TEST(Variant, WritesThroughReferencesInTheReferencedType)
{
    int32_t number = 0;
    plat::VARIANT_BOOL cancel = plat::VARIANT_FALSE;
    Variant frame;
    // The value is converted to the type of the variable, so the text "250" arrives in number as
    // the integer 250.
    EXPECT_EQ(Variant::ByRef(&number).Assign(Variant(u"250")), plat::S_OK);
    EXPECT_EQ(number, 250);
    EXPECT_EQ(Variant::ByRef(&cancel).Assign(Variant(true)), plat::S_OK);
    EXPECT_EQ(cancel, plat::VARIANT_TRUE);
    // A referenced Variant has no fixed type, so frame goes from empty to text without a
    // conversion.
    EXPECT_EQ(Variant::ByRef(&frame).Assign(Variant(u"_top")), plat::S_OK);
    EXPECT_EQ(frame, Variant(u"_top"));

    // A failed conversion must leave the variable alone, so number still holds 250 afterwards.
    EXPECT_EQ(Variant::ByRef(&number).Assign(Variant(u"x")), plat::DISP_E_TYPEMISMATCH);
    EXPECT_EQ(number, 250);
    // Assign needs a reference to write through; a plain I4 refuses even another I4.
    EXPECT_EQ(Variant(int32_t(1)).Assign(Variant(int32_t(2))), plat::DISP_E_TYPEMISMATCH);

    // A variant given its own value through a reference to itself.
    EXPECT_EQ(Variant::ByRef(&frame).Assign(Variant::ByRef(&frame)), plat::S_OK);
    // Source and target are both frame here, so clearing the target before reading the source
    // would lose the text.
    EXPECT_EQ(frame, Variant(u"_top"));
}

TEST(Variant, NormalisesBooleansAndKeepsTextWhole)
{
    // 5 is neither VARIANT_TRUE nor VARIANT_FALSE; it has to count as true and read back as -1,
    // not as 5.
    EXPECT_EQ(Variant(static_cast<plat::VARIANT_BOOL>(5)).ToI4(), -1);
    EXPECT_TRUE(Variant(static_cast<plat::VARIANT_BOOL>(5)).Bool());
    const char16_t withNul[] = {u'a', 0, u'b'};
    // The length is passed explicitly so that the NUL counts as a character; stopping at it would
    // give 1 instead of 3.
    Variant text(plat::Bstr(withNul, 3));
    EXPECT_EQ(text.BstrValue().Length(), 3u);
    EXPECT_EQ(text.ToBstr()->Length(), 3u);
    // A Bstr made from a null pointer has to compare equal to the empty text.
    EXPECT_EQ(Variant(plat::Bstr(nullptr)).BstrValue(), plat::Bstr(u""));
}

} // namespace
