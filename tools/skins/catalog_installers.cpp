// The installers' pictures: Setup's splashes, dialogs, notices and progress
// picture below "InstallImage\" of the media, and the uninstaller's below
// "bmp\" of the installation folder. Their windows are 556 x 448 (notices
// 407 x 246, the progress picture 800 x 600) and carry no drag band.
#include "tools/skins/catalog_builder.h"

namespace skins {

namespace {

// Adds one full-window picture of 556 x 448 to the current folder, so Folder must have been called
// for the right user first. The returned reference ends with the next Add; the calls below ignore
// it.
SkinEntry& Splash(CatalogBuilder& b, const std::string& name, const std::u16string& text, const std::string& shows)
{
    SkinEntry& e = b.Add(name, SkinStyle::Picture, 556, 448, shows);
    e.text = text;
    e.shape = SkinShape::Framed;
    return e;
}

// Holds plain pointers to literals, which lets the table of notices be constexpr; the strings are
// converted when an entry is filled.
struct Notice {
    const char* name;
    const char16_t* text;
    const char* shows;
};

void TwoStateButtons(CatalogBuilder& b, const std::string& base, const std::u16string& label, const std::string& shows)
{
    // 1 serves as normal and hover picture, 2 as pressed.
    b.Faces(SkinStyle::Button, Files(base, { { "1", SkinState::Normal }, { "2", SkinState::Pressed } }), 88, 46, label,
        shows);
}

} // namespace

void AddInstallerSkins(CatalogBuilder& b)
{
    b.Folder(SkinRoot::SetupMedia, "InstallImage\\", SkinTheme::Setup, "CInstallProgressWnd");
    // The fields are filled through this reference before the next Add, which would end its
    // validity.
    SkinEntry& progress = b.Add("a.bmp", SkinStyle::Picture, 800, 600, "installation progress picture");
    progress.text = u"Qvrolis原文及全文檢索版\n正在安裝，請稍候……";
    progress.shape = SkinShape::Framed;
    progress.textArea = { 60, 120, 740, 420 };   // clear of the bar at y 536 and the percentage at y 505

    b.Folder(SkinRoot::SetupMedia, "InstallImage\\2\\", SkinTheme::Setup, "CNotesChoiceDlg");
    b.Background("2.bmp", 556, 448, u"Qvrolis原文及全文檢索版安裝", 0, { { 228, 176, u"發現以前所做的筆記，請選擇：" } },
        "notes choice background");
    // The Cancel pictures are named after "no" here, as in the other Setup and uninstall dialogs
    // with this pair.
    b.OkCancel("ok", "no", 87, 46);

    b.Folder(SkinRoot::SetupMedia, "InstallImage\\3\\", SkinTheme::Setup, "CSplashDlg");
    Splash(b, "3.1.bmp", u"歡迎使用\nQvrolis原文及全文檢索版", "splash at start");
    Splash(b, "3.bmp", u"正在安裝字體，請稍候……", "splash while the font is installed");
    Splash(b, "5.bmp", u"正在準備安裝文件，請稍候……", "splash while the copy list is built");
    // The path stays the same; the call is repeated to change the user, so that the entries after
    // it are recorded for the path dialog instead of the splash.
    b.Folder(SkinRoot::SetupMedia, "InstallImage\\3\\", SkinTheme::Setup, "CPathDlg");
    b.Background("4.bmp", 556, 448, u"Qvrolis原文及全文檢索版安裝", 0, { { 86, 234, u"請輸入安裝的目標路徑：" } },
        "destination dialog background");
    b.OkCancel("ok", "no", 88, 46);
    b.Folder(SkinRoot::SetupMedia, "InstallImage\\3\\", SkinTheme::Setup, "CNoticeDlg (resource 139)");
    // Here suffix 1 is the hover picture and there is no normal one, so TwoStateButtons, which
    // files 1 as normal, does not fit.
    b.Faces(SkinStyle::Button, Files("exit", { { "1", SkinState::Hover }, { "2", SkinState::Pressed } }), 88, 46,
        u"退出", "exit button, hover and pressed");

    b.Folder(SkinRoot::SetupMedia, "InstallImage\\4\\", SkinTheme::Setup, "CNoticeDlg");
    constexpr Notice kNotices[] = {
        { "ID_ERROR1.bmp", u"非系統管理員，請退出操作!", "notice: not an administrator" },
        { "ID_ERROR18.bmp", u"萊文字體未安裝，是否安裝?", "notice: the product font is missing" },
        { "ID_ERROR19.bmp", u"拷貝字體失敗，\n要關閉其它應用程序，是否退出?", "notice: the font could not be copied" },
        { "ID_ERROR4.bmp", u"「Qvrolis」已經在運行中，\n請使用 ALT+TAB 進行切換，\n或使用任務管理器結束進程",
            "notice: the reader is running" },
        { "ID_ERROR5.bmp", u"注冊表錯誤", "notice: the registry cannot be opened" },
    };
    for (const Notice& n : kNotices) {
        SkinEntry& e = b.Add(n.name, SkinStyle::Picture, 407, 246, n.shows);
        e.text = n.text;
        e.shape = SkinShape::Framed;
        // The last two numbers are the right and bottom edges: 387 leaves 20 of the 407 columns
        // free, as on the left, and 160 ends 8 rows above the buttons.
        e.textArea = { 20, 20, 387, 160 };   // above the buttons at y 168
    }
    // These four still belong to the folder and user set before the notices, so they must stay
    // ahead of the next Folder call.
    TwoStateButtons(b, "exit", u"退出", "exit button");
    TwoStateButtons(b, "yes", u"是", "yes button");
    TwoStateButtons(b, "no", u"否", "no button");
    TwoStateButtons(b, "ok", u"確定", "OK button");

    // From here on the root is the installation folder instead of the media, while the theme
    // remains Setup.
    b.Folder(SkinRoot::Installation, "bmp\\2\\", SkinTheme::Setup, "CUninstallDlg");
    b.Background("2.bmp", 556, 448, u"Qvrolis原文及全文檢索版卸載", 0, { { 228, 176, u"請選擇卸載的方式：" } },
        "uninstall dialog background");
    b.OkCancel("ok", "no", 87, 46);
    b.Folder(SkinRoot::Installation, "bmp\\3\\", SkinTheme::Setup, "CUninstallProgressDlg");
    b.Background("3.bmp", 556, 448, u"Qvrolis原文及全文檢索版卸載", 0, { { 152, 212, u"正在卸載，請稍候……" } },
        "uninstall progress background");
    // The hyphen is part of the base, which gives 1-1.bmp, 1-2.bmp and 1-3.bmp.
    b.Faces(SkinStyle::Button, PushFiles("1-"), 87, 46, u"退出", "exit button");
}

} // namespace skins
