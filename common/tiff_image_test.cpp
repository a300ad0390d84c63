/*
 * Tests the TIFF reader against libtiff, against hand-made bit strings and against files with one
 * thing wrong in each. Most tests build a BilevelImage, write it with the fixture writers, parse
 * the bytes and compare the result through Decoded or RowText. Crafted files start from a
 * TiffLayout that is changed before assembly, or from finished bytes that are patched. The
 * pictures come from fixed seeds, so a picture can be built again for comparison instead of being
 * passed along. The last tests cover byte substitution, loading from disk and the conversion to a
 * device bitmap.
 */
#include "common/tiff_image.h"

#include "common/format_keys.h"
#include "tools/fixtures/libtiff_reader.h"
#include "tools/fixtures/page_image_substituter.h"
#include "tools/fixtures/temp_dir.h"
#include "tools/fixtures/tiff_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <tuple>

namespace {

// The decoded rows of the image as a fixture image (1 = the decoded bit).
BilevelImage Decoded(const CTiffImage& tiff)
{
    // Each row is copied by the fixture's own row length, which leaves out the bytes that pad the
    // reader's rows to a multiple of four.
    BilevelImage image(tiff.Width(), tiff.Height(), false);
    for (int y = 0; y < tiff.Height(); ++y)
        std::copy_n(tiff.Row(y), image.RowBytes(), image.Row(y));
    return image;
}

BilevelImage Inverted(BilevelImage image)
{
    // Works on the by-value parameter, so the caller's picture is unchanged. Going pixel by pixel
    // flips nothing past the width, where inverting whole bytes would.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            image.Set(x, y, !image.IsWhite(x, y));
    return image;
}

// ---------------------------------------------------------------------------
// Group 4: our decoder against libtiff on a generated corpus.

enum class Pattern { Blank, Black, Random, AlternatingRows, AlternatingPixels, LongRuns };

// The results become part of the parameterized test names, where GoogleTest accepts only letters,
// digits and underscores.
const char* PatternName(Pattern p)
{
    switch (p) {
    case Pattern::Blank: return "Blank";
    case Pattern::Black: return "Black";
    case Pattern::Random: return "Random";
    case Pattern::AlternatingRows: return "AlternatingRows";
    case Pattern::AlternatingPixels: return "AlternatingPixels";
    case Pattern::LongRuns: return "LongRuns";
    }
    return "?";
}

BilevelImage MakePattern(Pattern pattern, int width, int height)
{
    BilevelImage image(width, height, pattern != Pattern::Black);
    // The seed depends on width and pattern but not on the write variant, so all variants of a
    // case code the same picture. Width 33 with Random, for example, gives 33 * 131 + 2 = 4325.
    std::mt19937 random(static_cast<unsigned>(width * 131 + static_cast<int>(pattern)));
    for (int y = 0; y < height; ++y) {
        switch (pattern) {
        case Pattern::Blank:
        case Pattern::Black:
            break;
        case Pattern::Random:
            for (int x = 0; x < width; ++x)
                image.Set(x, y, random() & 1);
            break;
        case Pattern::AlternatingRows:
            // Even rows are white and odd ones black, so every row differs from its reference line
            // over the whole width.
            image.FillRun(y, 0, width, y % 2 == 0);
            break;
        case Pattern::AlternatingPixels:
            // A checkerboard: each run is one pixel long and each row is the inverse of the one
            // above it.
            for (int x = 0; x < width; ++x)
                image.Set(x, y, (x + y) % 2 == 0);
            break;
        case Pattern::LongRuns: {
            // Runs of every length class, make-up and extended codes included.
            bool white = random() & 1;
            for (int x = 0; x < width;) {
                // The shift by 0 to 7 spreads the lengths: unshifted, a run can reach 2600, which
                // takes the extended make-up code for 2560 and a terminating code for 40, while a
                // shift of 7 leaves at most 21.
                int run = 1 + (static_cast<int>(random() % 2600) >> (random() % 8));
                image.FillRun(y, x, std::min(width, x + run), white);
                x += run;
                white = !white;
            }
            break;
        }
        }
    }
    return image;
}

struct WriteVariant {
    const char* name;
    TiffWriteOptions options;
};

// The options are byte order, rows per strip, fill order and photometric sense, in that order. A
// rows-per-strip value of 0 writes a single strip.
const WriteVariant kVariants[] = {
    { "OneStripLsbFirstII", { TiffByteOrder::Little, 0, 2, 0 } },
    { "OneStripMM", { TiffByteOrder::Big, 0, 1, 0 } },
    { "StripsII", { TiffByteOrder::Little, 7, 1, 0 } },
    { "StripsLsbFirstMM", { TiffByteOrder::Big, 5, 2, 0 } },
    { "StripsBlackIsZeroII", { TiffByteOrder::Little, 9, 1, 1 } },
    { "OneStripBlackIsZeroLsbFirstMM", { TiffByteOrder::Big, 0, 2, 1 } },
};

using CorpusCase = std::tuple<int, Pattern, int>;

class Group4Corpus : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(Group4Corpus, DecodesAsLibtiffWithWhiteAsOne)
{
    auto [width, pattern, variant] = GetParam();
    const TiffWriteOptions& options = kVariants[variant].options;
    // A height of 23 divides by none of the strip heights in use, so the last strip is always
    // short: strips of 7 rows leave 2, strips of 5 leave 3 and strips of 9 leave 5.
    BilevelImage image = MakePattern(pattern, width, 23);
    std::vector<uint8_t> file = WriteGroup4Tiff(image, options);
    ASSERT_FALSE(file.empty());

    // Checked before the decoder is run, so a file that libtiff itself cannot read is reported as
    // a fixture problem.
    std::optional<BilevelImage> reference = ReadBilevelWithLibtiff(file);
    ASSERT_TRUE(reference);
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
    BilevelImage ours = Decoded(tiff);
    // Agreement with libtiff alone would not show whether the picture survived the writing; the
    // next check compares with the source picture as well.
    EXPECT_TRUE(ours == *reference);
    // The codes carry the colours; PhotometricInterpretation is not applied,
    // so a BlackIsZero file decodes to the inverse of the picture.
    EXPECT_TRUE(ours == (options.photometric == 0 ? image : Inverted(image)));
}

// Gives 5 * 6 * 6 = 180 cases. Widths 1 and 8 sit at the byte boundary, 33 needs stride padding,
// 1728 is the longest ordinary make-up run and 2600 needs the extended codes.
INSTANTIATE_TEST_SUITE_P(Corpus, Group4Corpus,
                         ::testing::Combine(::testing::Values(1, 8, 33, 1728, 2600),
                                            ::testing::Values(Pattern::Blank, Pattern::Black, Pattern::Random,
                                                              Pattern::AlternatingRows, Pattern::AlternatingPixels,
                                                              Pattern::LongRuns),
                                            ::testing::Range(0, static_cast<int>(std::size(kVariants)))),
                         [](const ::testing::TestParamInfo<CorpusCase>& info) {
                             // Produces names such as W33_Random_StripsII, so a failing case can
                             // be picked out with a test filter.
                             return "W" + std::to_string(std::get<0>(info.param)) + "_" +
                                 PatternName(std::get<1>(info.param)) + "_" + kVariants[std::get<2>(info.param)].name;
                         });

TEST(Group4Page, FullPageDecodesAsLibtiff)
{
    // Taller than the corpus pictures: 3600 rows in strips of 64 make 57 strips, the last one with
    // 16 rows.
    BilevelImage page = MakePattern(Pattern::LongRuns, 2600, 3600);
    std::vector<uint8_t> file = WriteGroup4Tiff(page, { TiffByteOrder::Little, 64, 1, 0 });
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
    EXPECT_TRUE(Decoded(tiff) == page);
    EXPECT_TRUE(Decoded(tiff) == *ReadBilevelWithLibtiff(file));
}

// ---------------------------------------------------------------------------
// Hand-coded Group 4 strips, 8 pixels wide: each fault stops the decoding
// where it stands, and the rows before it stay.

// T.6 codes for rows of width 8, written as bit strings.
const std::string kWhiteRow = "001" "10011" "0000110111"; // horizontal: white 8, black 0
const std::string kBlackRow = "001" "00110101" "000101";  // horizontal: white 0, black 8
// Vertical mode with offset 0 puts the change exactly under that of the reference line. Under an
// all-white line that is the end of the row, so this single bit codes a whole white row.
const std::string kV0 = "1";

std::vector<uint8_t> PackBits(const std::string& bits)
{
    // Counts spaces as well, so this is an upper bound; the resize at the end cuts it to the bits
    // really written.
    std::vector<uint8_t> bytes((bits.size() + 7) / 8, 0);
    size_t i = 0;
    for (char c : bits) {
        if (c == ' ')
            continue;
        // The first character lands in the top bit: "001" followed by "10011" becomes 00110011, or
        // 0x33. Unused bits of the last byte stay 0.
        if (c == '1')
            bytes[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
        ++i;
    }
    bytes.resize((i + 7) / 8);
    return bytes;
}

TiffLayout Group4Layout(int width, int height, std::vector<uint8_t> strip)
{
    TiffLayout layout;
    // RowsPerStrip and FillOrder are left out on purpose of the defaults: the reader then takes
    // the whole height as one strip and the top bit first, which is how PackBits lays out the
    // codes.
    layout.entries = {
        { 256, kTiffShort, 1, static_cast<uint32_t>(width) },
        { 257, kTiffShort, 1, static_cast<uint32_t>(height) },
        { 258, kTiffShort, 1, 1 },
        { 259, kTiffShort, 1, 4 },
        { 262, kTiffShort, 1, 0 },
    };
    layout.strips.push_back(std::move(strip));
    return layout;
}

struct CraftedStrip {
    const char* name;
    std::string bits;
    std::vector<const char*> rows; // expected decoded rows, '.' = 1 (white), '#' = 0
};

// Goes through Bit(), so the text shows only pixels within the width and a failed comparison
// prints as a picture.
std::string RowText(const CTiffImage& tiff, int y)
{
    std::string text;
    for (int x = 0; x < tiff.Width(); ++x)
        text += tiff.Bit(x, y) ? '.' : '#';
    return text;
}

TEST(Group4Strips, EachCodeAndEachFaultAsStated)
{
    // Each group adds two colour changes without moving forward. Twelve groups make 24 changes,
    // far more than a row of 8 pixels can have.
    const std::string manyEmptyRuns = [] {
        std::string s;
        for (int i = 0; i < 12; ++i)
            s += "001" "00110101" "0000110111"; // white 0, black 0
        return s;
    }();
    // In the vertical case, "001" "0111" "10" codes white 2 and black 3, and V0 ends the row as
    // "..###...". The next row moves the change at 2 right to 3 and the change at 5 left to 4,
    // which gives "...#....". In the pass case, the position moves below 5, the end of the black
    // run, while the colour stays white, so V0 finishes a white row. In the fault cases a valid
    // white row follows the bad code, to show that decoding does not pick up again.
    const CraftedStrip cases[] = {
        { "vertical 0 against an all-white line", kV0 + kV0, { "........", "........" } },
        { "horizontal runs", "001" "0111" "11" + kV0, { "..##...." } },
        { "vertical right and left", "001" "0111" "10" + kV0 + "011" "010" + kV0,
          { "..###...", "...#...." } },
        { "pass mode takes the colour to b2", "001" "0111" "10" + kV0 + "0001" + kV0,
          { "..###...", "........" } },
        { "zero and extension codes skip three bits", "0000000" "101" "0000001" "111" + kV0, { "........" } },
        { "a cleared row stays black under a white one", kWhiteRow + kBlackRow, { "........", "########" } },
        { "vertical change beyond the width stops", kWhiteRow + "0000011" + kWhiteRow,
          { "........", "########", "########" } },
        { "vertical change left of a0 stops", kBlackRow + "010" + kV0 + kWhiteRow, { "########", "########", "########" } },
        { "unknown white code stops", kWhiteRow + "001" "00000000" + kWhiteRow, { "........", "########", "########" } },
        { "unknown black code stops", kWhiteRow + "001" "0111" "000000000000" + kWhiteRow,
          { "........", "########", "########" } },
        { "run longer than the row stops", kWhiteRow + "001" "10100" "0000110111" + kWhiteRow,
          { "........", "########", "########" } },
        { "make-up run longer than the row stops", kWhiteRow + "001" "11011" "00110101" "0000110111" + kWhiteRow,
          { "........", "########", "########" } },
        { "more changes than the row holds stops", kWhiteRow + manyEmptyRuns + kWhiteRow,
          { "........", "########", "########" } },
        { "bits running out keep the rows before", kWhiteRow + "001" "0111", { "........", "########" } },
    };
    for (const CraftedStrip& c : cases) {
        SCOPED_TRACE(c.name);
        // The number of expected rows becomes the image height, so rows listed after a fault are
        // really part of the image.
        std::vector<uint8_t> file = AssembleTiff(Group4Layout(8, static_cast<int>(c.rows.size()), PackBits(c.bits)));
        CTiffImage tiff;
        // Holds for the faulty strips too: a strip that stops early is no failure of Parse, and
        // the rows it did not reach keep the 0 of the fresh allocation, shown as '#'.
        ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
        for (size_t y = 0; y < c.rows.size(); ++y)
            EXPECT_EQ(RowText(tiff, static_cast<int>(y)), c.rows[y]) << "row " << y;
    }
}

TEST(Group4Strips, AStripThatStopsEndsTheImage)
{
    // Two strips of two rows; the first fails in its second row, so the
    // second strip is not decoded either.
    TiffLayout layout = Group4Layout(8, 4, PackBits(kWhiteRow + "001" "00000000"));
    layout.strips.push_back(PackBits(kWhiteRow + kWhiteRow));
    // Two rows per strip with a height of 4 make the reader expect both strips; without this entry
    // it would see only one.
    layout.entries.push_back({ 278, kTiffShort, 1, 2 });
    std::vector<uint8_t> file = AssembleTiff(layout);
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
    EXPECT_EQ(RowText(tiff, 0), "........");
    // The second strip holds two valid white rows, so black in rows 2 and 3 shows that it was
    // never decoded.
    for (int y = 1; y < 4; ++y)
        EXPECT_EQ(RowText(tiff, y), "########") << y;
}

// ---------------------------------------------------------------------------
// Geometry of the decoded rows.

TEST(TiffGeometry, RowBytesStrideAndReservation)
{
    struct Case {
        int width, height;
        int rowBytes, rowStride;
        size_t reserved;
    };
    // A width of 2600 gives 325 bytes, padded to 328. Ten such rows need 3280 bytes and still
    // reserve 65536. At width 32 the stride is 4, so 16384 rows use exactly 65536 bytes and get
    // 131072, while 16383 rows use 65532 and get 65536.
    const Case cases[] = {
        { 1, 3, 1, 4, 65536 },
        { 33, 2, 5, 8, 65536 },
        { 32, 16384, 4, 4, 131072 }, // exactly 64 KiB gets the next step
        { 32, 16383, 4, 4, 65536 },
        { 2600, 10, 325, 328, 65536 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        BilevelImage image = MakePattern(Pattern::Random, c.width, c.height);
        // Photometric sense 1 stores white as 1, as the fixture image does, so the unconverted
        // rows can be compared directly.
        std::vector<uint8_t> file = WriteUncompressedTiff(image, { TiffByteOrder::Little, 0, 1, 1 });
        CTiffImage tiff;
        ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
        EXPECT_EQ(tiff.Width(), c.width);
        EXPECT_EQ(tiff.Height(), c.height);
        EXPECT_EQ(tiff.Rows(), c.height);
        EXPECT_EQ(tiff.RowBytes(), c.rowBytes);
        EXPECT_EQ(tiff.RowStride(), c.rowStride);
        EXPECT_EQ(tiff.ReservedBytes(), c.reserved);
        EXPECT_TRUE(Decoded(tiff) == image);

        TiffBitmapInfo info;
        tiff.GetBitmapInfo(info);
        EXPECT_EQ(info.type, 0);
        EXPECT_EQ(info.width, c.rowStride * 8);
        EXPECT_EQ(info.height, c.height);
        EXPECT_EQ(info.widthBytes, c.rowStride);
        EXPECT_EQ(info.planes, 1);
        EXPECT_EQ(info.bitsPixel, 1);
        EXPECT_EQ(info.bits, tiff.Bits());
    }
}

// ---------------------------------------------------------------------------
// Crafted files: what is refused, and what is read.

struct FileCase {
    const char* name;
    // Called when the loop reaches the case, so each file is assembled under the trace that names
    // it.
    std::function<std::vector<uint8_t>()> make;
    TiffFailure failure; // None: the file is read
    // Left false for a file that is read but shows another picture, such as the one at the width
    // limit.
    bool isSmallImage = false; // read files: they decode to SmallImage()
};

// A small valid image in both forms, and its layouts for crafting.
BilevelImage SmallImage()
{
    // The rows take 3 bytes and are padded to 4. Six rows split evenly into three strips of two or
    // two strips of three. The fixed seed makes every call return the same picture, which the
    // comparisons rely on.
    return MakePattern(Pattern::Random, 21, 6);
}

TiffLayout SmallG4Layout(TiffWriteOptions options = {})
{
    // libtiff's coded strips under our own directory, so that every entry
    // can be changed.
    BilevelImage image = SmallImage();
    // Starts from the uncompressed layout to get a full set of entries, then swaps in the coded
    // strips and sets Compression to match. Strips and entry must change together, or the reader
    // would copy codes as pixels.
    TiffLayout layout = UncompressedTiffLayout(image, options);
    layout.strips = RawStripsWithLibtiff(WriteGroup4Tiff(image, options));
    SetTiffEntry(layout, { 259, kTiffShort, 1, 4 });
    return layout;
}

template <typename Change>
std::function<std::vector<uint8_t>()> Crafted(TiffLayout layout, Change change)
{
    // The lambda owns a copy of the layout, so cases built from the same layout do not affect each
    // other. It is mutable because the change is applied to that copy; a second call would apply
    // it again.
    return [layout, change]() mutable {
        change(layout);
        return AssembleTiff(layout);
    };
}

template <typename Patch>
std::function<std::vector<uint8_t>()> Patched(TiffLayout layout, Patch patch)
{
    // Works on the assembled bytes, for faults in the header, in the directory's entry count or in
    // the file length. The layout is not changed, so repeated calls give the same file.
    return [layout, patch] {
        std::vector<uint8_t> file = AssembleTiff(layout);
        patch(file);
        return file;
    };
}

size_t DirectoryAt(const std::vector<uint8_t>& file)
{
    // Finds the directory through the offset at byte 4, read in the order that the first mark
    // letter states.
    return GetTiff32(file, 4, file[0] == 'M' ? TiffByteOrder::Big : TiffByteOrder::Little);
}

TEST(TiffFiles, RefusalsAndAcceptedForms)
{
    const BilevelImage image = SmallImage();
    const TiffLayout plain = UncompressedTiffLayout(image, { TiffByteOrder::Little, 0, 1, 1 });
    const TiffLayout g4 = SmallG4Layout();
    // Six rows in strips of two need three offsets. As LONG they take 12 bytes and as SHORT 6, so
    // both forms stand in a table outside the entry.
    const TiffLayout g4Strips = SmallG4Layout({ TiffByteOrder::Big, 2, 1, 0 });

    // Most refused cases change one thing in a file that is otherwise read, so the expected code
    // belongs to that change. Two SHORT offsets take exactly 4 bytes and stay in the entry. The
    // offsets near 4 GiB would wrap in a 32-bit sum and appear to lie inside the file. A count of
    // 0xFFFF entries asks for 786424 bytes, far beyond the end.
    const FileCase cases[] = {
        { "uncompressed", Crafted(plain, [](TiffLayout&) {}), TiffFailure::None, true },
        { "group 4", Crafted(g4, [](TiffLayout&) {}), TiffFailure::None, true },
        { "group 4 in strips, big-endian", Crafted(g4Strips, [](TiffLayout&) {}), TiffFailure::None, true },
        { "short strip offsets in a table",
          Crafted(g4Strips, [](TiffLayout& l) { l.stripOffsetsType = kTiffShort; }), TiffFailure::None, true },
        { "two short strip offsets in the entry",
          Crafted(SmallG4Layout({ TiffByteOrder::Little, 3, 1, 0 }), [](TiffLayout& l) { l.stripOffsetsType = kTiffShort; }),
          TiffFailure::None, true },
        { "more strip offsets than strips",
          Crafted(g4Strips, [](TiffLayout& l) { l.strips.push_back(l.strips.back()); }), TiffFailure::None, true },
        { "group 4 without rows per strip decodes all rows",
          Crafted(g4, [](TiffLayout& l) { RemoveTiffEntry(l, 278); }), TiffFailure::None, true },
        { "rows per strip above the height means one strip",
          Crafted(g4, [](TiffLayout& l) { SetTiffEntry(l, { 278, kTiffLong, 1, 0xFFFFFFFF }); }), TiffFailure::None, true },
        { "width at the limit",
          Crafted(g4, [](TiffLayout& l) {
              // The largest width needs only one coded bit: with the height set to 1, V0 under the
              // imaginary white line covers all 16384 pixels.
              SetTiffEntry(l, { 256, kTiffLong, 1, kMaxTiffSide });
              l.strips[0] = PackBits("1");
              SetTiffEntry(l, { 257, kTiffShort, 1, 1 });
          }),
          TiffFailure::None },

        { "no header", [] { return std::vector<uint8_t> { 'I', 'I', 42, 0, 8, 0, 0 }; }, TiffFailure::BadByteOrder },
        { "unknown byte order", Patched(plain, [](std::vector<uint8_t>& f) { f[0] = f[1] = 'X'; }), TiffFailure::BadByteOrder },
        { "mixed byte order marks", Patched(plain, [](std::vector<uint8_t>& f) { f[1] = 'M'; }), TiffFailure::BadByteOrder },
        { "directory offset past the end",
          Patched(plain, [](std::vector<uint8_t>& f) { PutTiff32(f, 4, static_cast<uint32_t>(f.size()) - 1, TiffByteOrder::Little); }),
          TiffFailure::BadDirectory },
        { "directory offset near 4 GiB",
          Patched(plain, [](std::vector<uint8_t>& f) { PutTiff32(f, 4, 0xFFFFFFFE, TiffByteOrder::Little); }),
          TiffFailure::BadDirectory },
        { "entries past the end",
          Patched(plain, [](std::vector<uint8_t>& f) { PutTiff16(f, DirectoryAt(f), 0xFFFF, TiffByteOrder::Little); }),
          TiffFailure::BadDirectory },
        { "next-directory offset cut off", Patched(plain, [](std::vector<uint8_t>& f) { f.resize(f.size() - 2); }),
          TiffFailure::BadDirectory },
        { "two directories", Crafted(plain, [](TiffLayout& l) { l.nextDirectory = 8; }), TiffFailure::SeveralImages },
        { "bits per sample 8", Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 258, kTiffShort, 1, 8 }); }),
          TiffFailure::Unsupported },
        { "three samples of 1 bit",
          Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 258, kTiffShort, 3, 1 }); }), TiffFailure::Unsupported },
        { "no bits per sample", Crafted(plain, [](TiffLayout& l) { RemoveTiffEntry(l, 258); }), TiffFailure::Unsupported },
        { "one-dimensional fax coding",
          Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 259, kTiffShort, 1, 3 }); }), TiffFailure::Unsupported },
        { "LZW", Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 259, kTiffShort, 1, 5 }); }), TiffFailure::Unsupported },
        { "width 0", Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 256, kTiffLong, 1, 0 }); }), TiffFailure::BadSize },
        { "height 0", Crafted(plain, [](TiffLayout& l) { SetTiffEntry(l, { 257, kTiffLong, 1, 0 }); }), TiffFailure::BadSize },
        { "width above the limit",
          Crafted(g4, [](TiffLayout& l) { SetTiffEntry(l, { 256, kTiffLong, 1, kMaxTiffSide + 1 }); }), TiffFailure::BadSize },
        { "height above the limit",
          Crafted(g4, [](TiffLayout& l) { SetTiffEntry(l, { 257, kTiffLong, 1, kMaxTiffSide + 1 }); }), TiffFailure::BadSize },
        { "width near 4 G", Crafted(g4, [](TiffLayout& l) { SetTiffEntry(l, { 256, kTiffLong, 1, 0xFFFFFFF0 }); }),
          TiffFailure::BadSize },
        { "no strip offsets", Crafted(plain, [](TiffLayout& l) { l.entries.push_back({ 273, 0, 0, 0 }); }),
          TiffFailure::BadStripOffsets },
        { "byte strip offsets", Crafted(plain, [](TiffLayout& l) { l.entries.push_back({ 273, 1, 1, 8 }); }),
          TiffFailure::BadStripOffsets },
        { "strip offset table past the end",
          Crafted(g4Strips, [](TiffLayout& l) { l.entries.push_back({ 273, kTiffLong, 3, 0x7FFFFFF0 }); }),
          TiffFailure::BadStripOffsets },
        { "fewer strip offsets than strips",
          Crafted(g4Strips, [](TiffLayout& l) { l.strips.pop_back(); }), TiffFailure::BadStripOffsets },
        { "group 4 strip offset past the end",
          Crafted(g4, [](TiffLayout& l) { l.entries.push_back({ 273, kTiffLong, 1, 0xFFFFFFF0 }); }),
          TiffFailure::BadStripOffsets },
        { "rows per strip 0", Crafted(g4, [](TiffLayout& l) { SetTiffEntry(l, { 278, kTiffShort, 1, 0 }); }),
          TiffFailure::BadRowsPerStrip },
        { "uncompressed rows past the end",
          Crafted(plain, [](TiffLayout& l) {
              // RowsPerStrip has to go as well. A small value would call for more strips than
              // there are offsets and end in BadStripOffsets; without it, 7000 rows of 3 bytes
              // form one strip of 21000 bytes that runs past the end.
              RemoveTiffEntry(l, 278);
              SetTiffEntry(l, { 257, kTiffLong, 1, 7000 });
          }),
          TiffFailure::ShortStrip },
        { "uncompressed strip offset near 4 GiB",
          Crafted(plain, [](TiffLayout& l) { l.entries.push_back({ 273, kTiffLong, 1, 0xFFFFFFF0 }); }), TiffFailure::ShortStrip },
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> file = c.make();
        CTiffImage tiff;
        bool ok = tiff.Parse(file.data(), file.size());
        // Also checked for files that are read, where the code must be None.
        EXPECT_EQ(tiff.Failure(), c.failure);
        EXPECT_EQ(ok, c.failure == TiffFailure::None);
        EXPECT_EQ(tiff.HasImage(), ok);
        if (c.isSmallImage) {
            EXPECT_TRUE(ok && Decoded(tiff) == image);
        }
        if (!ok) {
            // The width may have been set before the failure, as in the strip cases, so this shows
            // that Parse cleared it again.
            EXPECT_EQ(tiff.Width(), 0);
            EXPECT_EQ(tiff.Bits(), nullptr);
        }
    }
}

TEST(TiffFiles, UncompressedRowsKeepTheFileBitSense)
{
    const BilevelImage image = SmallImage();
    // WhiteIsZero stores 1 for black; the reader does not apply it.
    std::vector<uint8_t> whiteIsZero = WriteUncompressedTiff(image, { TiffByteOrder::Little, 0, 1, 0 });
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(whiteIsZero.data(), whiteIsZero.size()));
    BilevelImage decoded = Decoded(tiff);
    // Every pixel must differ from the picture, since the file stores black as 1 and the reader
    // passes the bits through as they are.
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ASSERT_NE(decoded.IsWhite(x, y), image.IsWhite(x, y)) << x << "," << y;

    // Rows are copied as stored, whatever the fill order says.
    TiffLayout lsbFirst = UncompressedTiffLayout(image, { TiffByteOrder::Big, 4, 2, 1 });
    std::vector<uint8_t> file = AssembleTiff(lsbFirst);
    ASSERT_TRUE(tiff.Parse(file.data(), file.size()));
    for (int y = 0; y < image.height; ++y) {
        // The file has strips of four rows, so row 5 is row 1 of strip 1. The comparison uses the
        // strip bytes as written, with their reversed bit order.
        const auto& strip = lsbFirst.strips[static_cast<size_t>(y / 4)];
        EXPECT_TRUE(std::equal(tiff.Row(y), tiff.Row(y) + tiff.RowBytes(),
                               strip.begin() + (y % 4) * image.RowBytes()))
            << y;
    }
}

TEST(TiffFiles, UncompressedFixturesAreValidForLibtiff)
{
    // libtiff applies the fill order to uncompressed rows, not the
    // photometric sense; its rows come back inverted (see the reader).
    const BilevelImage image = MakePattern(Pattern::Random, 37, 11);
    // Checks the uncompressed writer without the reader under test, so that a mistake in the
    // fixture does not pass for one in CTiffImage.
    for (const WriteVariant& variant : kVariants) {
        SCOPED_TRACE(variant.name);
        std::optional<BilevelImage> read = ReadBilevelWithLibtiff(WriteUncompressedTiff(image, variant.options));
        ASSERT_TRUE(read);
        EXPECT_TRUE(*read == (variant.options.photometric == 0 ? image : Inverted(image)));
    }
}

TEST(TiffFiles, FailedParseDropsTheEarlierImage)
{
    std::vector<uint8_t> good = WriteGroup4Tiff(SmallImage());
    std::vector<uint8_t> bad = good;
    // Damages only the mark, so parsing fails before any new rows are allocated. The earlier image
    // must be gone even then.
    bad[0] = 'X';
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(good.data(), good.size()));
    EXPECT_FALSE(tiff.Parse(bad.data(), bad.size()));
    EXPECT_FALSE(tiff.HasImage());
    EXPECT_EQ(tiff.Height(), 0);
    // The same object reads a file again after a failure, and the second image is then freed by
    // hand.
    ASSERT_TRUE(tiff.Parse(good.data(), good.size()));
    tiff.Release();
    EXPECT_FALSE(tiff.HasImage());
}

// ---------------------------------------------------------------------------
// Substituted page images and files.

TEST(TiffSubstitution, UndoneInPlaceOrOnACopy)
{
    const BilevelImage image = MakePattern(Pattern::LongRuns, 300, 40);
    const std::vector<uint8_t> plain = WriteGroup4Tiff(image);
    const std::vector<uint8_t> stored = SubstitutePageImage(plain);
    // If the stored form equalled the plain one, the checks below would pass without any
    // substitution being undone.
    ASSERT_NE(stored, plain);

    CTiffImage tiff;
    EXPECT_FALSE(tiff.Parse(stored.data(), stored.size()));

    std::vector<uint8_t> copy = stored;
    // The buffer is parsed this way twice. The second call succeeds only if the first left the
    // substituted bytes in place.
    ASSERT_TRUE(tiff.ParseSubstitutedCopy(copy.data(), copy.size()));
    EXPECT_TRUE(Decoded(tiff) == image);
    EXPECT_EQ(copy, stored); // untouched: the same data parses again
    ASSERT_TRUE(tiff.ParseSubstitutedCopy(copy.data(), copy.size()));

    std::vector<uint8_t> inPlace = stored;
    ASSERT_TRUE(tiff.ParseSubstituted(inPlace.data(), inPlace.size()));
    EXPECT_TRUE(Decoded(tiff) == image);
    // The buffer now holds the plain file, byte for byte, so it could go straight to Parse but not
    // through the undoing step a second time.
    EXPECT_EQ(inPlace, plain);
}

TEST(TiffSubstitution, FollowsTheTableInForce)
{
    TempDir dir;
    std::string table;
    const char* digits = "0123456789ABCDEF";
    // Writes 256 two-digit hex values from FF down to 00, so entry b holds 255 - b. This mapping
    // is its own inverse, as 255 - (255 - b) = b, so the same table serves for substituting and
    // for undoing.
    for (int b = 255; b >= 0; --b) {
        table += digits[b >> 4];
        table += digits[b & 15];
    }
    std::ofstream(dir.Path() / "qvro.keys") << "PageImageSubstitution=" << table << "\n";
    // The stream above was a temporary and closed at the end of its statement, so the file is
    // complete here. The table must be loaded before SubstitutePageImage runs, or the data would
    // be stored under a different one.
    ASSERT_EQ(LoadFormatKeyOverrides(dir.Path() / "qvro.keys"), FormatKeysLoad::Loaded);

    const BilevelImage image = SmallImage();
    const std::vector<uint8_t> plain = WriteGroup4Tiff(image);
    std::vector<uint8_t> stored = SubstitutePageImage(plain);
    // Shows that the loaded table is the one in use: a first byte of 73, the letter I, would be
    // stored as 182.
    EXPECT_EQ(stored[0], 255 - plain[0]);
    CTiffImage tiff;
    EXPECT_TRUE(tiff.ParseSubstitutedCopy(stored.data(), stored.size()));
    EXPECT_TRUE(Decoded(tiff) == image);
    // The loaded table is not tied to any object of this test, so it is reset to keep it from
    // affecting the tests that follow.
    ResetFormatKeys();
}

TEST(TiffLoadFile, ReadsAFileAndRefusesWhatItCannotRead)
{
    TempDir dir;
    const BilevelImage image = SmallImage();
    std::vector<uint8_t> file = WriteGroup4Tiff(image, { TiffByteOrder::Big, 2, 2, 0 });
    auto path = dir.Path() / "page.tif";
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before LoadFile opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));

    CTiffImage tiff;
    ASSERT_TRUE(tiff.LoadFile(path));
    EXPECT_TRUE(Decoded(tiff) == image);

    // The object still holds the page loaded above, so the checks that follow also show that a
    // failed load drops the earlier image.
    EXPECT_FALSE(tiff.LoadFile(dir.Path() / "absent.tif"));
    EXPECT_EQ(tiff.Failure(), TiffFailure::Unreadable);
    EXPECT_FALSE(tiff.HasImage());

    auto huge = dir.Path() / "huge.tif";
    std::filesystem::copy_file(path, huge);
    // One byte above the limit. The content still starts with a valid page, so only the size can
    // be the reason for the refusal.
    std::filesystem::resize_file(huge, kMaxTiffFileBytes + 1); // sparse
    EXPECT_FALSE(tiff.LoadFile(huge));
    EXPECT_EQ(tiff.Failure(), TiffFailure::Unreadable);

    std::ofstream(dir.Path() / "text.tif") << "not an image";
    EXPECT_FALSE(tiff.LoadFile(dir.Path() / "text.tif"));
    // The text can be read and has 12 bytes, enough for a header, so the refusal comes from the
    // byte order check and not from reading.
    EXPECT_EQ(tiff.Failure(), TiffFailure::BadByteOrder);
}

} // namespace

// ---------------------------------------------------------------------------
// Turning the decoded image into a device bitmap.

TEST(TiffBitmap, PaddedBitmapReportsTheImageWidthAndReleasesTheBits)
{
    // 33 x 3, black pixels at (0,0), (32,1) and (5,2): the row stride is 8
    // bytes, so the bitmap is 64 pixels wide with white (1) bits in the
    // image and 0 bits in the padding.
    BilevelImage image(33, 3);
    // The three pixels test the first bit of the image, the only used bit of the fifth byte and a
    // bit inside a byte, one in each row.
    image.Set(0, 0, false);
    image.Set(32, 1, false);
    image.Set(5, 2, false);
    std::vector<uint8_t> file = WriteGroup4Tiff(image);
    CTiffImage tiff;
    ASSERT_TRUE(tiff.Parse(file.data(), file.size()));

    int width = 0;
    int height = 0;
    plat::Bitmap bitmap = tiff.CreateBitmap(&width, &height);
    EXPECT_EQ(width, 33);
    EXPECT_EQ(height, 3);
    // Creating the bitmap used up the image; the reported width of 33 is now the only record of
    // where the picture ends in the 64-pixel rows.
    EXPECT_FALSE(tiff.HasImage());

    plat::BITMAP info;
    ASSERT_TRUE(bitmap.GetBitmap(&info));
    EXPECT_EQ(info.bmWidth, 64);
    EXPECT_EQ(info.bmHeight, 3);
    EXPECT_EQ(info.bmBitsPixel, 1);
    // Uses the row length the bitmap reports, which need not be assumed equal to the reader's
    // stride.
    std::vector<uint8_t> rows(static_cast<size_t>(info.bmWidthBytes) * 3);
    ASSERT_EQ(bitmap.GetBitmapBits(static_cast<long>(rows.size()), rows.data()), static_cast<long>(rows.size()));
    // The leftmost pixel is the top bit of its byte: x = 32 falls in byte 4 and is shifted down by
    // 7.
    auto bit = [&](int x, int y) { return (rows[y * info.bmWidthBytes + x / 8] >> (7 - x % 8)) & 1; };
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Columns 33 to 63 are padding and must be 0, which would look black next to the white
            // picture; hence the separate report of the image width.
            int expected = x < 33 ? (image.IsWhite(x, y) ? 1 : 0) : 0;
            EXPECT_EQ(bit(x, y), expected) << x << "," << y;
        }
    }

    // Nothing held: a null bitmap, and the outputs are left alone.
    width = height = -7;
    // The first call released the bits, so this one has nothing to convert. GetBitmap failing is
    // how a null bitmap shows itself.
    EXPECT_FALSE(tiff.CreateBitmap(&width, &height).GetBitmap(&info));
    EXPECT_EQ(width, -7);
}
