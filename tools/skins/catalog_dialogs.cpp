// The skinned dialogs of the reader: logon, the four settings, correction,
// print settings, dictionary and the three notes dialogs with the notes
// tree's menu. Backgrounds carry the 37-pixel drag band with the dialog's
// title and name the controls placed on them; buttons are at the sizes the
// dialogs place them.
#include "tools/skins/catalog_builder.h"
#include "tools/skins/skin_colours.h"

namespace skins {

namespace {

// Passed to Background as the band height by the dialogs that can be dragged by their title; the
// logon dialog passes 0 instead, which means no band.
constexpr int kBand = 37;

// A background painted over a larger area than the window shows.
SkinEntry& Oversized(SkinEntry& entry, int windowWidth, int windowHeight)
{
    // The entry keeps its own width and height as the size of the bitmap, and frame records the
    // part the window shows. For the pattern dialog the bitmap is 533 x 387 and the frame 462 x
    // 351, so 71 columns and 36 rows stay out of sight. Wrap the Background call directly, because
    // the reference passed in lasts only until the next entry is added.
    entry.frame = { windowWidth, windowHeight };
    return entry;
}

} // namespace

// Each block starts with Folder, which sets the path, theme and user for everything added until
// the next Folder. File names such as bkgnd.bmp, ok and delete repeat from block to block, so a
// call moved past a Folder line would be filed under another dialog's path without any error.
void AddDialogSkins(CatalogBuilder& b)
{
    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Logon\\", SkinTheme::Dialog, "CLogonDlg");
    // The labels share x 70 and lie 30 pixels apart. The wide space inside the second one pads it
    // to three characters, so that its colon lines up with those of the other two.
    b.Background("back.bmp", 375, 200, u"登錄伺服器", 0,
        { { 70, 53, u"用戶名：" }, { 70, 83, u"密　碼：" }, { 70, 113, u"伺服器：" } }, "logon dialog background");
    // Files appends the suffix and ".bmp", so this adds Ok1.bmp, Ok2.bmp and Ok3.bmp, the same
    // states in the same order that PushFiles gives.
    b.Faces(SkinStyle::Button, Files("Ok", { { "1", SkinState::Normal }, { "2", SkinState::Hover }, { "3", SkinState::Pressed } }),
        84, 46, u"登錄", "logon button");

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Font\\", SkinTheme::Dialog, "CFontSettingDlg");
    b.Background("bkgnd.bmp", 462, 351, u"字體設置", kBand, { { 170, 160, u"字體：" }, { 170, 209, u"字形：" } },
        "font dialog background");
    b.OkCancel("ok", "cancel", 58, 23);

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Guanlian\\", SkinTheme::Dialog, "CAssociationDlg");
    // The line break in the label splits the explanation over two lines below the one position
    // given.
    b.Background("bkgnd.bmp", 462, 351, u"異體字關聯設置", kBand,
        { { 142, 130, u"開啟後，檢索時一併查找\n所輸入字的異體字。" } }, "association dialog background");
    b.OkCancel("ok", "cancel", 58, 23);
    // Faces has no parameter for a shape, so the two pictures of the switch go through Add one at
    // a time. The names carry ".bmp" in full because they do not pass through Files.
    for (const StateFile& file : std::vector<StateFile> { { "setting1.bmp", SkinState::Normal },
             { "setting2.bmp", SkinState::Checked } }) {
        // State, shape and text are all set before the loop comes round, since the next Add ends
        // the validity of e.
        SkinEntry& e = b.Add(file.name, SkinStyle::Choice, 178, 21, "association switch");
        e.state = file.state;
        e.shape = SkinShape::CheckBox;
        e.text = u"異體字關聯檢索";
    }

    // Pattern buttons show their pattern's page: 1 normal and disabled, 2 hover, 3 checked.
    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Browser\\", SkinTheme::Dialog, "CColorPatternDlg");
    Oversized(b.Background("bkgnd.bmp", 533, 387, u"顏色方案設置", kBand, { { 109, 118, u"請選擇頁面的顏色方案：" } },
                  "colour-pattern dialog background"),
        462, 351);
    b.OkCancel("ok", "cancel", 58, 23);
    // Indexed with n - 1 here and again in the music loop below, which uses the first five. A
    // seventh pattern needs a seventh numeral, or the index runs past the end of the array.
    constexpr const char16_t* kNumbers[] = { u"一", u"二", u"三", u"四", u"五", u"六" };
    for (int n = 1; n <= 6; ++n) {
        std::string base = "browser" + std::to_string(n);
        // For n = 2 this adds browser2_1.bmp, browser2_2.bmp and browser2_3.bmp, labelled with the
        // second numeral.
        b.Faces(SkinStyle::Toggle,
            Files(base, { { "_1", SkinState::Normal }, { "_2", SkinState::Hover }, { "_3", SkinState::Checked } }), 31,
            81, std::u16string(u"方案") + kNumbers[n - 1], "colour pattern " + std::to_string(n));
        // The count must equal the number of suffixes in the Faces call just above, and nothing
        // may be added in between. A larger count would reach back and recolour the previous
        // pattern's pictures, a smaller one would leave some of this pattern's without its
        // colours.
        for (SkinEntry& e : b.LastEntries(3)) {
            e.face = PatternPage(n);
            e.ink = PatternText(n);
        }
    }

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Music\\", SkinTheme::Dialog, "CMusicDlg");
    Oversized(b.Background("bkgnd.bmp", 533, 387, u"背景音樂設置", kBand, { { 139, 120, u"請選擇背景音樂：" } },
                  "music dialog background"),
        462, 351);
    b.OkCancel("ok", "cancel", 58, 23);
    // Adds music1_1.bmp to music5_3.bmp, three states for each of five pieces.
    for (int n = 1; n <= 5; ++n)
        b.Faces(SkinStyle::Toggle,
            Files("music" + std::to_string(n),
                { { "_1", SkinState::Normal }, { "_2", SkinState::Hover }, { "_3", SkinState::Checked } }),
            30, 52, std::u16string(u"曲") + kNumbers[n - 1], "music " + std::to_string(n));
    // The choice of no music has number 0 in its file names but stays out of the loop, because its
    // size and label follow another scheme: 79 x 21 with a whole phrase.
    b.Faces(SkinStyle::Toggle,
        Files("music0", { { "_1", SkinState::Normal }, { "_2", SkinState::Hover }, { "_3", SkinState::Checked } }), 79,
        21, u"無背景音樂", "no music");

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Correction\\", SkinTheme::Dialog, "CCorrectionDlg");
    b.Background("bkgnd.bmp", 462, 351, u"校正文字", kBand, { { 160, 144, u"原字" }, { 160, 216, u"改為" } },
        "correction dialog background");
    b.Faces(SkinStyle::Button, PushFiles("fuzhu"), 75, 23, u"輸入字", "character input button");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("delete"), 58, 23, u"刪除", "delete button");
    b.OkCancel("ok", "cancel", 58, 23);

    // Print settings: the range choices latch (1 normal and hover, 3 checked, 4 disabled).
    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Print\\", SkinTheme::Dialog, "CPrintSettingsDlg");
    // The visible height is 358 here, 7 more than in the settings dialogs above, so 29 rows of the
    // bitmap are hidden instead of 36.
    Oversized(b.Background("bkground.bmp", 533, 387, u"列印設置", kBand,
                  { { 64, 117, u"列印機：" }, { 77, 190, u"列印範圍：" }, { 205, 214, u"頁數：" },
                      { 310, 288, u"份數：" } },
                  "print settings background"),
        462, 358);
    b.OkCancel("OK", "Cancel", 58, 23);
    b.Faces(SkinStyle::Button, PushFiles("Select"), 78, 23, u"選擇列印機", "select printer button");
    // Suffix 2 is left out, so each choice yields three entries, for example Page1.bmp, Page3.bmp
    // and Page4.bmp. The named list keeps its elements alive as long as range itself, which lets
    // all three calls below share it.
    std::initializer_list<std::pair<const char*, SkinState>> range { { "1", SkinState::Normal },
        { "3", SkinState::Checked }, { "4", SkinState::Disabled } };
    b.Faces(SkinStyle::Toggle, Files("Page", range), 50, 21, u"頁", "page range");
    b.Faces(SkinStyle::Toggle, Files("Roll", range), 85, 21, u"當前卷", "roll range");
    b.Faces(SkinStyle::Toggle, Files("Book", range), 85, 21, u"當前書", "book range");

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Zidian\\", SkinTheme::Dialog, "CZidianDlg");
    // This window shows 502 x 381 of the 533 x 387 bitmap, so the frame must not be copied from
    // the settings dialogs.
    Oversized(b.Background("bkgnd.bmp", 533, 387, u"聯機字典", kBand, { { 42, 140, u"注音" }, { 143, 140, u"拼音" } },
                  "dictionary dialog background"),
        502, 381);
    // The same base name as in the correction dialog, but in another folder and with another
    // label.
    b.Faces(SkinStyle::Button, PushFiles("fuzhu"), 75, 23, u"查字", "search character button");
    b.OkCancel("ok", "cancel", 58, 23);

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\Datum\\", SkinTheme::Dialog, "CDatumDlg");
    b.Background("datum.bmp", 482, 358, u"個人資料管理", kBand, { { 176, 59, u"標題：" }, { 176, 85, u"時間：" } },
        "notes manager background");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("add"), 58, 23, u"添加", "add button");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("modify"), 58, 23, u"修改", "rename button");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("delete"), 58, 23, u"刪除", "delete button");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("print"), 58, 23, u"列印", "print button");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("show"), 58, 23, u"顯示", "show page button");
    // Exit comes in three states without a disabled picture, unlike the other buttons of this
    // dialog.
    b.Faces(SkinStyle::Button, PushFiles("exit"), 58, 23, u"退出", "exit button");

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\DatumDetail\\", SkinTheme::Dialog, "CDatumDetailDlg");
    b.Background("bkgnd.bmp", 482, 358, u"書籤筆記", kBand,
        { { 110, 68, u"標題：" }, { 110, 95, u"時間：" }, { 40, 122, u"內容：" } }, "note detail background");
    b.Faces(SkinStyle::Button, PushFilesWithDisabled("delete"), 58, 23, u"刪除", "delete button");
    b.Faces(SkinStyle::Button, PushFiles("manager"), 86, 23, u"資料管理", "notes manager button");
    b.OkCancel("ok", "cancel", 58, 23);

    b.Folder(SkinRoot::Installation, "Image\\Dialog\\DatumItem\\", SkinTheme::Dialog, "CDatumItemDlg");
    b.Background("bkgnd.bmp", 462, 351, u"類別標題", kBand, { { 100, 159, u"標題：" } }, "category title background");
    // The Cancel button's pictures are named after exit in this folder, so the second base differs
    // from the other dialogs.
    b.OkCancel("ok", "exit", 58, 23);

    b.Folder(SkinRoot::Installation, "image\\menu\\note\\", SkinTheme::Dialog, "CDatumTree (CBitmapMenu)");
    // Only the first element names its type; the later braces are converted to the pair deduced
    // from it. For the first item the files are add1.bmp to add4.bmp, where 3 is disabled and 4
    // checked, while in PushFilesWithDisabled 4 is the disabled picture.
    for (const auto& [base, label] : { std::pair { "add", u"添加類別" }, { "modify", u"修改類別" }, { "delete", u"刪除" } })
        b.Faces(SkinStyle::MenuItem,
            Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Selected }, { "3", SkinState::Disabled },
                            { "4", SkinState::Checked } }),
            94, 40, label, std::string("notes tree menu item \"") + base + "\"");
}

} // namespace skins
