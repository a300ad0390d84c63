// The reader's main window: its bands, menu, tool and action buttons, the
// images of its popup menus (shared with the navigation menu control), the
// punctuation tool bar, the captions of the HTML popup pages, the busy
// picture and the pictures of page printing.
#include "tools/skins/catalog_builder.h"

#include <span>

namespace skins {

namespace {

// Menu item pictures: 1 normal, 2 selected, 3 disabled, 4 checked.
std::vector<StateFile> MenuFiles(const std::string& base)
{
    // The order differs from the push buttons, where 3 is pressed and 4 disabled, so
    // PushFilesWithDisabled cannot stand in for it. Base "full" gives full1.bmp to full4.bmp.
    return Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Selected }, { "3", SkinState::Disabled },
                           { "4", SkinState::Checked } });
}

struct MenuItem {
    const char* base;
    const char16_t* label;
};

// Adds four entries per item to the current folder, all items of a menu at one size. The menu's
// name goes only into the description, for example: Search menu item "full".
void MenuItems(CatalogBuilder& b, std::initializer_list<MenuItem> items, int width, int height, const char* menu)
{
    for (const MenuItem& item : items)
        b.Faces(SkinStyle::MenuItem, MenuFiles(item.base), width, height, item.label,
            std::string(menu) + " menu item \"" + item.base + "\"");
}

// The width is kept per button because the captions differ in length; the height is the same for
// the whole row and is given in ToolRow.
struct ToolButton {
    const char* base;
    int width;
    const char16_t* label;
    const char* shows;
};

// The buttons below the top band, 38 pixels high: a normal, b hover, c
// pressed (checked for a toggle), d disabled.
void ToolRow(CatalogBuilder& b, SkinStyle style, std::span<const ToolButton> buttons, const std::string& kind)
{
    // The third file means something else for each style: a push button shows it while held down,
    // a toggle shows it for as long as it is on. So toolbar_001c.bmp is filed as pressed and
    // action_001c.bmp as checked.
    SkinState third = style == SkinStyle::Toggle ? SkinState::Checked : SkinState::Pressed;
    // The suffixes are letters, not digits, so the first button gives toolbar_001a.bmp to
    // toolbar_001d.bmp. The description joins kind and shows, as in "tool button: previous page".
    for (const ToolButton& t : buttons)
        b.Faces(style,
            Files(t.base, { { "a", SkinState::Normal }, { "b", SkinState::Hover }, { "c", third },
                              { "d", SkinState::Disabled } }),
            t.width, 38, t.label, kind + t.shows);
}

// Two spellings are kept because some sets mix capitals: Cycle1.bmp goes with cycle2.bmp and
// cycle3.bmp. Where the spelling is uniform both fields hold the same text.
struct PunctuationTool {
    const char* first;   // the normal picture's base, spelled as the bar names it
    const char* base;    // the other two pictures' base
    const char16_t* label;
};

// The folder ends with a backslash and leaves out the "photo\" part, which the loop over the pages
// appends.
struct PopupPage {
    const char* folder;
    const char16_t* title;
};

} // namespace

// Folder sets the path, theme and user for all entries up to the next Folder call, so the order of
// the calls is what ties a picture to its window. References returned by Add are finished with
// before anything else is added.
void AddMainWindowSkins(CatalogBuilder& b)
{
    b.Folder(SkinRoot::Installation, "image\\menu\\main\\", SkinTheme::Main, "CReaderDlg");
    SkinEntry& top = b.Add("bkgnd1.bmp", SkinStyle::Band, 800, 72, "top band: title band over the tool-button row");
    top.text = u"Qvrolis原文及全文檢索版";
    // The title band takes 34 of the 72 rows; the remaining 38 are the row of tool buttons, the
    // same height that ToolRow gives them. The three numbers have to change together.
    top.band = 34;
    top.textArea = { 0, 0, 205, 34 };   // the menu buttons begin at x 213
    // The menu, minimise and exit buttons are 34 high to fill the title band exactly.
    b.Faces(SkinStyle::Button, PushFiles("srch"), 67, 34, u"檢索", "Search menu button");
    b.Faces(SkinStyle::Button, PushFiles("tool"), 67, 34, u"工具", "Tool menu button");
    b.Faces(SkinStyle::Button, PushFiles("setting"), 67, 34, u"設置", "Setting menu button");
    b.Faces(SkinStyle::Button, PushFiles("help"), 67, 34, u"幫助", "Help menu button");
    b.Faces(SkinStyle::Button, PushFiles("mini"), 33, 34, u"－", "minimise button");
    b.Faces(SkinStyle::Button, PushFiles("exit"), 33, 34, u"×", "exit button");

    b.Folder(SkinRoot::Installation, "image\\main\\", SkinTheme::Main, "CReaderDlg");
    b.Add("bkgnd2.bmp", SkinStyle::Band, 5, 528, "left strip beside the catalogue");
    constexpr ToolButton kTools[] = {
        { "toolbar_001", 51, u"上一頁", "previous page" },
        { "toolbar_002", 20, u"▲", "jump up menu" },
        { "toolbar_003", 18, u"▼", "jump down menu" },
        { "toolbar_004", 32, u"下頁", "next page" },
        { "toolbar_005", 47, u"後退", "history back" },
        { "toolbar_006", 50, u"前進", "history forward" },
        { "toolbar_007", 59, u"列印", "print" },
        { "toolbar_008", 68, u"使用説明", "help" },
    };
    // The array converts to a span that carries its length, so a button added to the table needs
    // no count changed here.
    ToolRow(b, SkinStyle::Button, kTools, "tool button: ");
    constexpr ToolButton kActions[] = {
        { "action_001", 62, u"複製", "copy action" },
        { "action_002", 56, u"放大鏡", "magnifier action" },
        { "action_003", 48, u"添加筆記", "add-note action" },
        { "action_004", 58, u"聯機字典", "dictionary action" },
        { "action_005", 55, u"縮放", "zoom switch" },
    };
    // The same four files per button as above, but as toggles, which files c as checked.
    ToolRow(b, SkinStyle::Toggle, kActions, "action button: ");

    b.Folder(SkinRoot::Installation, "image\\menu\\popup\\", SkinTheme::Dialog, "CReaderDlg (CBitmapMenu)");
    // The items of the first four menus are 118 wide; the Up and Down menus further on use 98.
    MenuItems(b, { { "full", u"全文檢索" }, { "bookname", u"書名檢索" }, { "author", u"作者檢索" },
                     { "current", u"當前檢索" } },
        118, 34, "Search");
    MenuItems(b, { { "datum", u"個人資料" }, { "zidian", u"聯機字典" }, { "ganzhi", u"干支換算" },
                     { "jinian", u"古今紀年" }, { "gua", u"卦象檢索" } },
        118, 34, "Tool");
    MenuItems(b, { { "guanlian", u"異體字關聯" }, { "browser", u"顏色方案" }, { "font", u"字體設置" },
                     { "music", u"背景音樂" } },
        118, 34, "Setting");
    MenuItems(b, { { "use", u"使用説明" }, { "maker", u"製作單位" }, { "version", u"版本信息" } }, 118, 34, "Help");
    // Same path and theme as before, but a longer list of users. Only the Up and Down menus are
    // shared with the navigation control, so the menus above must stay before this call and these
    // two after it.
    b.Folder(SkinRoot::Installation, "image\\menu\\popup\\", SkinTheme::Dialog,
        "CReaderDlg (CBitmapMenu), Tabrel (CBitmapPopupMenu)");
    MenuItems(b, { { "upage", u"上一頁" }, { "uroll", u"上一卷" }, { "ubook", u"上一書" }, { "umatch", u"上一匹配" } },
        98, 34, "Up");
    MenuItems(b, { { "dpage", u"下一頁" }, { "droll", u"下一卷" }, { "dbook", u"下一書" }, { "dmatch", u"下一匹配" } },
        98, 34, "Down");

    // Punctuation tools: 1 normal and hover, 2 checked, 3 disabled.
    b.Folder(SkinRoot::Installation, "Image\\Punc\\", SkinTheme::Dialog, "CPunctuationBar");
    // The text is assigned within the same statement, while the reference returned by Add is still
    // valid.
    b.Add("caption.bmp", SkinStyle::Band, 86, 17, "drag band of the punctuation bar").text = u"標點工具";
    // The bases are file names and must keep their spelling, odd ones included, since they are
    // joined with the suffix unchanged.
    constexpr PunctuationTool kTools2[] = {
        { "bookmark", "bookmark", u"書籤" },
        { "correct", "correct", u"校正文字" },
        { "comma", "comma", u"，逗號" },
        { "fullstop", "fullstop", u"。句號" },
        { "stop", "stop", u"、頓號" },
        { "colon", "colon", u"：冒號" },
        { "semicolon", "semicolon", u"；分號" },
        { "abbrevation", "abbrevation", u"┊省略號" },
        { "squre", "squre", u"︹方括號" },
        { "squreb", "squreb", u"︺方括號" },
        { "Cycle", "cycle", u"︵圓括號" },
        { "Cycleb", "cycleb", u"︶圓括號" },
        { "Quote", "quote", u"﹁單引號" },
        { "Quoteb", "quoteb", u"﹂單引號" },
        { "dblquote", "dblquote", u"﹃雙引號" },
        { "dblquoteb", "dblquoteb", u"﹄雙引號" },
        { "book", "book", u"︴書名號" },
        { "line", "line", u"∣豎線" },
        { "accent", "accent", u"·重點號" },
    };
    for (const PunctuationTool& t : kTools2) {
        // Files takes a single base and could not give the first picture its own spelling, so the
        // list is built by hand, with ".bmp" written out. Quote gives Quote1.bmp, quote2.bmp and
        // quote3.bmp; the description uses the second spelling.
        std::vector<StateFile> files { { std::string(t.first) + "1.bmp", SkinState::Normal },
            { std::string(t.base) + "2.bmp", SkinState::Checked }, { std::string(t.base) + "3.bmp", SkinState::Disabled } };
        b.Faces(SkinStyle::Toggle, files, 86, 22, t.label, std::string("punctuation tool \"") + t.base + "\"");
    }

    // Caption bands of the HTML popup pages, drawn at the popup's width.
    constexpr PopupPage kPages[] = {
        { "html\\search\\full\\", u"全文檢索" },
        { "html\\search\\book\\", u"書名檢索" },
        { "html\\search\\author\\", u"作者檢索" },
        { "html\\tools\\tgdz\\", u"干支換算" },
        { "html\\tools\\gjjn\\", u"古今紀年" },
        { "html\\tools\\gua\\", u"卦象檢索" },
        { "html\\advance\\single\\", u"單字輸入" },
        { "html\\advance\\advance\\", u"檢索條件輸入" },
        { "html\\search\\authorinfo\\", u"作者選擇" },
        { "html\\search\\bookinfo\\", u"書名選擇" },
        { "html\\search\\leiinfo\\", u"分類選擇" },
        { "html\\advance\\bookname\\", u"書名輸入" },
        { "html\\advance\\author\\", u"作者輸入" },
    };
    for (const PopupPage& page : kPages) {
        // All these captions are called caption.bmp, so only the folder tells them apart and it
        // has to be set on every pass. The first one becomes html\search\full\photo\caption.bmp.
        // The conversion to std::string is needed because two character pointers cannot be joined
        // with +.
        b.Folder(SkinRoot::Installation, std::string(page.folder) + "photo\\", SkinTheme::Dialog, "CHtmlPopupDlg");
        b.Add("caption.bmp", SkinStyle::Band, 462, 37, "caption band of a popup page").text = page.title;
    }

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Busy\\", SkinTheme::Dialog, "CBitmapDlg (searches)");
    // The only entry of its folder; text and shape are filled in before the next Add.
    SkinEntry& busy = b.Add("busy.bmp", SkinStyle::Picture, 300, 80, "busy picture while a search runs");
    busy.text = u"正在檢索，請稍候……";
    busy.shape = SkinShape::Framed;

    b.Folder(SkinRoot::Installation, "Image\\", SkinTheme::Dialog, "CPrintJob");
    SkinEntry& logo = b.Add("Ost_Logo.bmp", SkinStyle::Picture, 400, 250, "publisher's logo on printed sheets");
    logo.text = u"Qvrolis\n原文及全文檢索版";
    logo.shape = SkinShape::Framed;
    // The theme set for this folder is the one of the dialogs, so the white of the paper is given
    // on the entry itself.
    logo.face = plat::RGB(255, 255, 255);
    b.Folder(SkinRoot::Installation, "Image\\bkgnd\\", SkinTheme::Dialog, "CPrintJob");
    SkinEntry& sheet = b.Add("qvrobkprint.bmp", SkinStyle::Picture, 800, 1200, "white ground of a printed text page");
    // The sheet carries no text, only a shape and the white face, because the page is printed over
    // it.
    sheet.shape = SkinShape::Sheet;
    sheet.face = plat::RGB(255, 255, 255);
}

} // namespace skins
