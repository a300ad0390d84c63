// locate ROOT PAGENO: places a page number in the catalogue of the
// installation folder ROOT (its "database" folder) as the catalogue control
// does, and prints the series, section, book and roll that hold it with
// their numbers, names and page ranges, the path as shown and as its hex
// path text, and the position flags.
#include "tools/inspect/command.h"

#include "controls/catalog/model/catalog_files.h"
#include "controls/catalog/model/catalog_model.h"
#include "controls/catalog/model/page_id_format.h"
#include "platform/sysroot/path_resolver.h"
#include "platform/text/decimal.h"
#include "platform/text/utf_conversion.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

// The text of a hex text, four digits a unit (the model writes them).
std::u16string FromHexText(std::u16string_view hex)
{
    std::u16string text;
    for (size_t at = 0; at + 4 <= hex.size(); at += 4) {
        char16_t unit = 0;
        for (size_t i = at; i < at + 4; ++i)
            unit = static_cast<char16_t>(unit << 4 | (hex[i] <= u'9' ? hex[i] - u'0' : hex[i] - u'a' + 10));
        text.push_back(unit);
    }
    return text;
}

std::string FlagNames(int32_t flags)
{
    static constexpr std::pair<int32_t, const char*> kNames[] = {
        { CCatalogModel::kNextRoll, "next-roll" },
        { CCatalogModel::kPrevRoll, "previous-roll" },
        { CCatalogModel::kNextBook, "next-book" },
        { CCatalogModel::kPrevBook, "previous-book" },
    };
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned>(flags));
    std::string text = hex;
    for (auto [flag, name] : kNames) {
        if (flags & flag)
            text += std::string(" ") + name;
    }
    return text;
}

int RunLocate(const std::vector<std::string>& args)
{
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: qvro-inspect locate ROOT PAGENO\n");
        return 2;
    }
    std::optional<uint32_t> page = plat::ParsePlainDecimal(args[1], CPageIdCodec::kPageNumberLimit - 1);
    if (!page) {
        std::fprintf(stderr, "locate: '%s' is no page number (0 to 39999999)\n", args[1].c_str());
        return 2;
    }
    for (std::string_view file : { kBookIndexPath, kBookNamesPath, kRollIndexPath, kRollNamesPath }) {
        std::optional<std::filesystem::path> path = plat::ResolvePath(args[0], file);
        std::error_code error;
        if (args[0].empty() || !path || !std::filesystem::is_regular_file(*path, error)) {
            std::string shown = path ? path->string() : args[0] + "/" + std::string(file);
            std::fprintf(stderr, "locate: cannot open %s\n", shown.c_str());
            return 1;
        }
    }

    CCatalogModel model;
    model.SetRoot(args[0]);
    const int32_t number = static_cast<int32_t>(*page);
    const int32_t flags = model.Locate(number);
    if (model.Book() == 0) {
        std::fprintf(stderr, "locate: no roll of the catalogue holds page %d\n", number);
        return 1;
    }
    char16_t id[kPageIdBufferSize];
    FormatPageId(number, id);
    auto utf8 = [](std::u16string_view text) { return plat::Utf16ToUtf8(text); };
    std::printf("page %d %s\n", number, utf8(id).c_str());
    std::printf("series %d %s\n", model.Series(), utf8(model.SeriesName()).c_str());
    std::printf("section %d %s\n", model.Section(), utf8(model.SectionName()).c_str());
    std::printf("book %d %s pages %d-%d\n", model.Book(), utf8(model.BookName()).c_str(), model.BookPages().first,
                model.BookPages().last);
    std::printf("roll %d %s pages %d-%d\n", model.Roll(), utf8(model.RollName()).c_str(), model.RollPages().first,
                model.RollPages().last);
    std::printf("path %s\n", utf8(FromHexText(model.PathText())).c_str());
    std::printf("path text %s\n", utf8(model.PathText()).c_str());
    std::printf("flags %s\n", FlagNames(flags).c_str());
    return 0;
}

InspectCommand s_command { "locate", "ROOT PAGENO", RunLocate };

} // namespace
