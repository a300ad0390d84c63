// A dialog with every kind of control, driven by an input script on the
// headless screen: clicks, typing and drags, with the notifications, the
// data exchange, the tree's lazy filling and custom draw, an owner-drawn
// popup menu, a tooltip and a resource cursor checked, and screenshots
// written into the build tree.
#include "platform/ui/button.h"
#include "platform/ui/cmenu.h"
#include "platform/ui/combo_box.h"
#include "platform/ui/data_exchange.h"
#include "platform/ui/dialog.h"
#include "platform/ui/edit.h"
#include "platform/ui/image_list.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/progress_bar.h"
#include "platform/ui/resource_module.h"
#include "platform/ui/screenshot.h"
#include "platform/ui/static_control.h"
#include "platform/ui/system_metrics.h"
#include "platform/ui/tooltip.h"
#include "platform/ui/tree_view.h"
#include "platform/ui/ui_script.h"
#include "platform/ui/ui_test_support.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"

#include "platform/gdi/bmp_file.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/ui/scroll_bar.h"
#include "tools/fixtures/png_reader.h"
#include "tools/fixtures/temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace plat {
namespace {

// The template, the message map, the data exchange and the script find controls by these ids, so
// each value must stay distinct.
enum Id : int {
    kUser = 1026,
    kPassword = 1025,
    kCopies = 1006,
    kNotes = 1110,
    kFaces = 1074,
    kTree = 1015,
    kProgress = 1200,
    kMenuButton = 1050,
    kStepButton = 1051,
    kPicture = 1005,
    kSwatch = 1200 + 1,
    kLabel = 1100,
};

constexpr DWORD kTab = WS_VISIBLE | WS_TABSTOP;
// Item data of a series whose sections are not yet inserted. OnTreeExpanding looks for it and then
// replaces it, so a series is filled once.
constexpr LPARAM kNotFilled = 0x20000000;
constexpr COLORREF kCatalogueInk = RGB(220, 220, 220);
constexpr COLORREF kCatalogueBack = RGB(57, 74, 81);

// Several styles here carry the test: ES_WANTRETURN lets Enter reach the notes instead of the
// default button, SS_NOTIFY makes the picture report clicks, and the two owner-draw styles send
// the step button and the swatch to OnDrawItem. Positions and sizes are in dialog units.
const DialogTemplate kAllControls {
    900, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER, 0, 0, 0, 300, 200, u"控件",
    u"LW_CJK+", 9,
    {
        { u"Static", kLabel, 5, 5, 60, 10, WS_VISIBLE, 0, u"用戶 User" },
        { u"Edit", kUser, 70, 4, 80, 12, kTab | WS_BORDER | ES_AUTOHSCROLL, 0, u"" },
        { u"Edit", kPassword, 70, 20, 80, 12, kTab | WS_BORDER | ES_PASSWORD | ES_AUTOHSCROLL, 0, u"" },
        { u"Edit", kCopies, 160, 4, 30, 12, kTab | WS_BORDER, 0, u"" },
        { u"Edit", kNotes, 5, 100, 145, 40, kTab | WS_BORDER | ES_MULTILINE | ES_WANTRETURN | WS_VSCROLL, 0, u"" },
        { u"ComboBox", kFaces, 70, 36, 80, 14, kTab | CBS_DROPDOWNLIST, 0, u"" },
        { u"SysTreeView32", kTree, 160, 20, 135, 120,
            kTab | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, 0, u"" },
        { u"msctls_progress32", kProgress, 5, 150, 145, 8, WS_VISIBLE | PBS_SMOOTH, 0, u"" },
        { u"Button", kMenuButton, 5, 165, 50, 14, kTab | BS_PUSHBUTTON, 0, u"Menu" },
        { u"Button", kStepButton, 60, 165, 40, 14, kTab | BS_OWNERDRAW, 0, u"" },
        { u"Static", kPicture, 5, 55, 54, 12, WS_VISIBLE | SS_BITMAP | SS_NOTIFY, 0, u"" },
        { u"Static", kSwatch, 5, 75, 40, 12, WS_VISIBLE | SS_OWNERDRAW, 0, u"" },
        { u"Button", IDOK, 190, 180, 50, 14, kTab | BS_DEFPUSHBUTTON, 0, u"OK" },
        { u"Button", IDCANCEL, 245, 180, 50, 14, kTab, 0, u"Cancel" },
    },
};

const char16_t* const kMenuLabels[] = { u"full", u"bookname", u"author" };
// Runs parallel to kMenuLabels: the same index gives the label and its command, so "bookname" is
// 32777.
constexpr UINT kMenuCommands[] = { 32776, 32777, 32778 };

// An owner-drawn menu class as the system's bitmap menus are: sized and
// drawn by the object, from the item's data.
class PaintedMenu : public CMenu {
public:
    std::vector<UINT> drawnSelected;
    void MeasureItem(MEASUREITEMSTRUCT* m) override
    {
        // The low word of the dimensions is the check mark's width, which is taken off the 100; a
        // mark 15 pixels wide would leave 85.
        m->itemWidth = 100 - LOWORD(std::uintptr_t(GetMenuCheckMarkDimensions()));
        m->itemHeight = 24;
    }
    void DrawItem(DRAWITEMSTRUCT* d) override
    {
        bool selected = (d->itemState & ODS_SELECTED) != 0;
        bool grey = (d->itemState & (ODS_GRAYED | ODS_DISABLED)) != 0;
        // Only a change to selected is noted. The first full drawing and the redraw on losing the
        // selection add nothing, so hovering one item leaves one entry.
        if (selected && d->itemAction == ODA_SELECT)
            drawnSelected.push_back(d->itemID);
        // Grey wins over selected for the fill, so a disabled item looks the same when the pointer
        // is on it.
        d->hDC->FillRect(d->rcItem,
            Brush::CreateSolidBrush(grey ? RGB(160, 160, 160) : selected ? RGB(40, 80, 160) : RGB(250, 240, 200)));
        d->hDC->SetBkMode(TRANSPARENT);
        d->hDC->SetTextColor(selected ? RGB(255, 255, 255) : 0);
        // The item data is the pointer given to AppendMenu; it must be a string that outlives the
        // menu, as the constants in kMenuLabels do.
        d->hDC->TextOut(d->rcItem.left + 6, d->rcItem.top + 4, reinterpret_cast<const char16_t*>(d->itemData));
    }
};

// Holds the exchanged values and a record of what happened. The record is plain data, so it can be
// compared after DoModal, when the windows are gone.
class AllControlsDlg : public CDialog {
public:
    explicit AllControlsDlg(ResourceModule resources) : CDialog(kAllControls), m_resources(std::move(resources)) { }

    // Exchanged data.
    std::u16string user = u"";
    // A narrow string, unlike user and notes, so the exchange is tried with both kinds of text.
    std::string password;
    int copies = 1;
    std::u16string notes;

    // What happened.
    std::map<std::string, int> counts;
    std::vector<std::string> events;
    int chosenCommand = -1;
    std::vector<UINT> itemStages;
    std::vector<int> itemLevels;
    HTREEITEM dropTarget = nullptr;
    HTREEITEM dragged = nullptr;
    bool tipShown = false;
    HCURSOR cursor = nullptr;

    CEdit userEdit, notesEdit;
    CComboBox faces;
    CTreeCtrl tree;
    CProgressCtrl progress;
    CStatic picture;
    PaintedMenu menu;
    CToolTipCtrl tips;
    CImageList images;
    // Set only during a drag; OnMouseMove and OnLButtonUp use it to tell a drag from ordinary
    // mouse input.
    std::unique_ptr<CImageList> dragImage;

    const MessageMap& GetMessageMap() const override
    {
        static const MessageMap map(&CDialog::GetMessageMap(), {
            on::Control(EN_CHANGE, kUser, &AllControlsDlg::OnUserChange),
            on::Control(EN_MAXTEXT, kUser, &AllControlsDlg::OnUserMax),
            on::Control(CBN_SELCHANGE, kFaces, &AllControlsDlg::OnFaceChange),
            on::Control(CBN_DROPDOWN, kFaces, &AllControlsDlg::OnFaceDrop),
            on::Control(STN_CLICKED, kPicture, &AllControlsDlg::OnPicture),
            on::Clicked(kMenuButton, &AllControlsDlg::OnMenuButton),
            on::Clicked(kStepButton, &AllControlsDlg::OnStep),
            on::Notify(TVN_ITEMEXPANDING, kTree, &AllControlsDlg::OnTreeExpanding),
            on::Notify(TVN_SELCHANGED, kTree, &AllControlsDlg::OnTreeSelChanged),
            on::Notify(NM_CUSTOMDRAW, kTree, &AllControlsDlg::OnTreeCustomDraw),
            on::Notify(TVN_BEGINDRAG, kTree, &AllControlsDlg::OnTreeBeginDrag),
            on::MouseMove(&AllControlsDlg::OnMouseMove),
            on::LButtonUp(&AllControlsDlg::OnLButtonUp),
            on::DrawItem(&AllControlsDlg::OnDrawItem),
            on::SetCursor(&AllControlsDlg::OnSetCursor),
        });
        return map;
    }

    bool OnInitDialog() override
    {
        // The base class goes first: it runs the data exchange, which attaches faces, tree,
        // progress and picture to their windows for the calls below.
        CDialog::OnInitDialog();
        for (const char16_t* face : { u"LW_CJK+", u"正常體", u"斜體", u"粗體" })
            faces.AddString(face);
        faces.SetCurSel(0);

        // Tree pictures: a strip of three 16 x 16 images, as the catalogue's.
        Bitmap strip = m_resources.LoadBitmap(202);
        // Cut into images 16 pixels wide, so the strip of 48 gives three; magenta is the colour
        // left transparent.
        images.Create(strip, 16, 1, RGB(255, 0, 255));
        tree.SetImageList(&images, TVSIL_NORMAL);
        tree.SetBkColor(kCatalogueBack);
        tree.SetTextColor(kCatalogueInk);
        for (const char16_t* series : { u"初編", u"續編", u"三編" }) {
            // Image 0 is for a closed series and 1 for an open one, as OnTreeCustomDraw picks
            // them.
            HTREEITEM item = tree.InsertItem(TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE, series, 0, 1, 0, 0,
                kNotFilled, TVI_ROOT, TVI_LAST);
            // The empty child gives the series a button to open it by; OnTreeExpanding deletes it
            // before it inserts the real sections.
            tree.InsertItem(u"", item); // placeholder
        }
        // With steps of 1 in a range up to 4, two clicks on the step button leave the position at
        // 2.
        progress.SetRange32(0, 4);
        progress.SetStep(1);
        picture.SetBitmap(m_resources.LoadBitmap(135));

        Note(menu.CreatePopupMenu(), "menu");
        for (int i = 0; i < 3; ++i)
            menu.AppendMenu(MF_OWNERDRAW, kMenuCommands[i], reinterpret_cast<UINT_PTR>(kMenuLabels[i]));
        menu.EnableMenuItem(kMenuCommands[2], MF_BYCOMMAND | MF_GRAYED);

        // A failed creation becomes an entry in events, which the first stage expects to be empty.
        Note(tips.Create(this), "tips");
        tips.AddTool(GetDlgItem(kMenuButton), u"打開菜單");
        return true;
    }

    void DoDataExchange(CDataExchange* dx) override
    {
        // The wrappers are attached before the values are exchanged.
        DDX_Control(dx, kUser, userEdit);
        DDX_Control(dx, kNotes, notesEdit);
        DDX_Control(dx, kFaces, faces);
        DDX_Control(dx, kTree, tree);
        DDX_Control(dx, kProgress, progress);
        DDX_Control(dx, kPicture, picture);
        DDX_Text(dx, kUser, user);
        // Must follow the DDX_Text of the same field, since the check applies to the control
        // exchanged last. It also limits the edit to 8 characters, so typing beyond that is
        // refused at once.
        DDV_MaxChars(dx, user, 8);
        DDX_Text(dx, kPassword, password);
        DDX_Text(dx, kCopies, copies);
        DDX_Text(dx, kNotes, notes);
    }

    bool PreTranslateMessage(MSG* msg) override
    {
        // The tooltip has to see mouse messages before they are dispatched, or it would not notice
        // the pointer resting on the menu button.
        tips.RelayEvent(msg);
        return CDialog::PreTranslateMessage(msg);
    }

private:
    void Note(bool ok, const char* what)
    {
        if (!ok)
            events.push_back(std::string("failed:") + what);
    }

    void OnUserChange() { ++counts["user-change"]; }
    void OnUserMax() { ++counts["user-max"]; }
    void OnFaceChange() { events.push_back("face:" + std::to_string(faces.GetCurSel())); }
    void OnFaceDrop() { events.push_back("face-drop"); }
    void OnPicture() { events.push_back("picture"); }
    void OnStep() { progress.StepIt(); }

    void OnMenuButton()
    {
        Rect r;
        GetDlgItem(kMenuButton)->GetWindowRect(&r);
        // TPM_RETURNCMD makes the call return the chosen command instead of sending it. The call
        // runs the menu's own message loop, so the script's next stages run before it returns.
        chosenCommand = menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, r.left, r.bottom, this);
        events.push_back("menu:" + std::to_string(chosenCommand));
    }

    void OnTreeExpanding(NMHDR* h, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
        HTREEITEM item = nm->itemNew.hItem;
        // Notes 1 when the series still has to be filled and 0 when it has been filled before.
        events.push_back("expanding:" + std::to_string(tree.GetItemData(item) == kNotFilled));
        if (tree.GetItemData(item) != kNotFilled)
            return;
        // Removes the placeholder; asking for the first child again each time avoids stepping from
        // a deleted item.
        while (HTREEITEM child = tree.GetChildItem(item))
            tree.DeleteItem(child);
        for (const char16_t* section : { u"經部", u"史部", u"子部", u"集部" })
            tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, section, 2, 2, 0, 0, 0, item,
                TVI_LAST);
        // Any value other than kNotFilled would do: the next opening then returns early and keeps
        // the sections.
        tree.SetItemData(item, 0x10000000);
    }

    void OnTreeSelChanged(NMHDR* h, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
        std::u16string t = tree.GetItemText(nm->itemNew.hItem);
        // The text's length is noted, not the text: a section such as 經部 gives 2, followed by the
        // action code that says what caused the change.
        events.push_back("select:" + std::to_string(t.size()) + ":" + std::to_string(nm->action));
    }

    // The catalogue's way: every label drawn by the owner, moved by the
    // horizontal scroll position.
    void OnTreeCustomDraw(NMHDR* h, LRESULT* result)
    {
        auto* cd = reinterpret_cast<NMTVCUSTOMDRAW*>(h);
        // The stages build on each other: the item stage comes only because the answer to
        // CDDS_PREPAINT asks for it.
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTERASE;
            return;
        case CDDS_ITEMPREPAINT: {
            itemStages.push_back(cd->nmcd.dwDrawStage);
            itemLevels.push_back(cd->iLevel);
            HTREEITEM item = reinterpret_cast<HTREEITEM>(cd->nmcd.dwItemSpec);
            // Each level moves the label right by one indent, and scrolling moves it left: an
            // indent of 19 at level 1 with a scroll position of 5 gives 14.
            int x = int(tree.GetIndent()) * cd->iLevel - GetScrollPos(tree.m_hWnd, SB_HORZ);
            int image = 0, selectedImage = 0;
            tree.GetItemImage(item, image, selectedImage);
            bool open = tree.GetItemState(item, TVIS_EXPANDED) != 0;
            // The selected image serves as the open one here, chosen by the expanded state and not
            // by the selection. Sections have image 2 for both.
            images.Draw(cd->nmcd.hdc, open ? selectedImage : image, { x, cd->nmcd.rc.top }, ILD_TRANSPARENT);
            cd->nmcd.hdc->SetBkMode(TRANSPARENT);
            cd->nmcd.hdc->SetTextColor(cd->clrText);
            // The text starts 20 pixels from the image's left edge, which leaves 4 after the 16 of
            // the image.
            cd->nmcd.hdc->TextOut(x + 20, cd->nmcd.rc.top + 1, tree.GetItemText(item));
            *result = CDRF_SKIPDEFAULT;
            return;
        }
        default:
            *result = CDRF_DODEFAULT;
        }
    }

    void OnTreeBeginDrag(NMHDR* h, LRESULT*)
    {
        auto* nm = reinterpret_cast<NMTREEVIEW*>(h);
        dragged = nm->itemNew.hItem;
        dragImage = tree.CreateDragImage(dragged);
        Point p = nm->ptDrag;
        // ptDrag is in the tree's client coordinates, while the drag image is shown over the
        // desktop window and needs screen coordinates.
        tree.ClientToScreen(&p);
        dragImage->BeginDrag(0, { 0, 0 });
        CImageList::DragEnter(GetDesktopWindow(), p);
        // The drag began in the tree, so the dialog takes the capture; without it the moves and
        // the release over the tree would not reach the handlers below.
        SetCapture();
        events.push_back("drag");
    }

    void OnMouseMove(UINT, Point pt)
    {
        if (!dragImage)
            return;
        ClientToScreen(&pt);
        CImageList::DragMove(pt);
    }

    void OnLButtonUp(UINT, Point pt)
    {
        if (!dragImage)
            return;
        // The image leaves the screen before the drag ends, and only then is the list that holds
        // it freed.
        CImageList::DragLeave(GetDesktopWindow());
        CImageList::EndDrag();
        dragImage.reset();
        ReleaseCapture();
        // With the capture, pt is in the dialog's client coordinates; HitTest wants the tree's.
        MapWindowPoints(tree.m_hWnd, &pt, 1);
        dropTarget = tree.HitTest(pt);
        events.push_back("drop");
    }

    void OnDrawItem(int id, DRAWITEMSTRUCT* d)
    {
        // The popup menu's items are drawn through the same message as the controls. They are
        // handed to the menu object first, and id means a control only after that.
        if (CMenu::RouteDrawItem(d))
            return;
        COLORREF c = id == kStepButton ? ((d->itemState & ODS_SELECTED) ? RGB(0, 120, 0) : RGB(0, 180, 0))
                                       : RGB(180, 0, 60);
        d->hDC->FillRect(d->rcItem, Brush::CreateSolidBrush(c));
    }

    bool OnSetCursor(HWND window, UINT hit, UINT message)
    {
        // True ends the handling, so that the default does not replace the cursor just set;
        // outside the picture's client area the default decides.
        if (window == picture.m_hWnd && hit == UINT(HTCLIENT)) {
            cursor = m_resources.LoadCursor(208);
            SetCursor(cursor);
            return true;
        }
        (void)message;
        return Default() != 0;
    }

    ResourceModule m_resources;
};

// The resources a module would have beside it, made here by our writer.
void WriteResources(const std::filesystem::path& folder)
{
    // The folder names give the resource kind and the file names the ids that the dialog loads:
    // bitmaps 202 and 135, cursor 208.
    std::filesystem::create_directories(folder / "bitmap");
    std::filesystem::create_directories(folder / "cursor");
    Bitmap strip = CreateBitmap(48, 16, 1, 24, nullptr);
    const COLORREF colours[] = { RGB(230, 180, 60), RGB(250, 210, 90), RGB(120, 200, 240) };
    for (int x = 0; x < 48; ++x)
        for (int y = 0; y < 16; ++y) {
            // Each 16 x 16 cell gets a border two pixels wide in the transparent colour, leaving
            // 12 x 12 in its own colour. For example, x = 17 is column 1 of the second cell and so
            // border, while x = 20 is column 4 and takes colours[1].
            bool edge = x % 16 < 2 || y < 2 || x % 16 > 13 || y > 13;
            strip.Surface()->SetValue(x, y, strip.Surface()->ColorToValue(edge ? RGB(255, 0, 255) : colours[x / 16]));
        }
    ASSERT_TRUE(WriteBmpFile(folder / "bitmap" / "202.bmp", strip));
    Bitmap choice = CreateBitmap(108, 23, 1, 24, nullptr);
    // The green part climbs with the row from 40 to 40 + 22 * 8 = 216, so it stays within a byte.
    for (int x = 0; x < 108; ++x)
        for (int y = 0; y < 23; ++y)
            choice.Surface()->SetValue(x, y, choice.Surface()->ColorToValue(RGB(90, 40 + y * 8, 200)));
    ASSERT_TRUE(WriteBmpFile(folder / "bitmap" / "135.bmp", choice));
    Bitmap plane = CreateBitmap(32, 32, 1, 1, nullptr);
    ASSERT_TRUE(WriteBmpFile(folder / "cursor" / "208.bmp", plane));
    ASSERT_TRUE(WriteBmpFile(folder / "cursor" / "208.mask.bmp", plane));
    // The hot spot as text, x then y; the test later compares the loaded cursor with 15, 15.
    std::ofstream(folder / "cursor" / "208.hotspot") << "15 15\n";
}

Point Centre(HWND w)
{
    return testing::CentreOf(w);
}

// Writes a point the way the script's click, move and drag commands take it: 12,34 becomes "12
// 34".
std::string At(Point p)
{
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

TEST(ControlsDialogTest, AScriptedRunThroughEveryControlKind)
{
    testing::UiTestEnvironment env;
    TempDir dir;
    WriteResources(dir.Path() / "module.res");
    AllControlsDlg dlg(ResourceModule(dir.Path() / "module.res"));
    std::filesystem::create_directories("screenshots");
    std::filesystem::path dialogShot = "screenshots/ui_controls_dialog.png";
    std::filesystem::path menuShot = "screenshots/ui_controls_menu.png";
    // Pictures left by an earlier run are removed, so the reads at the end succeed only on files
    // written by this run.
    std::filesystem::remove(dialogShot);
    std::filesystem::remove(menuShot);

    // Queues a function behind the input already waiting, so it runs once that input has been
    // played.
    auto then = [&](std::function<void()> f) { env.screen->Enqueue(ui_step::Call(std::move(f))); };
    auto run = [&](const std::string& script) {
        UiScriptError error;
        std::optional<UiScript> steps = ParseUiScript(script, &error);
        ASSERT_TRUE(steps) << error.line << ": " << error.message;
        env.screen->Enqueue(std::move(*steps));
    };
    auto item = [&](int id) { return dlg.GetDlgItem(id)->m_hWnd; };
    auto onScreen = [&](HWND w, Point p) {
        ClientToScreen(w, &p);
        return p;
    };

    // Each stage queues its input, then the next stage, so that it reads
    // positions of what the stage before left on the screen.
    std::vector<std::function<void()>> stages;
    std::size_t next = 0;
    // Called after a stage has queued its input, because the next stage must stand behind that
    // input in the queue. With no stage left it does nothing.
    auto advance = [&] {
        if (next < stages.size())
            then(stages[next++]);
    };
    // Filled in while the dialog is open, since the progress bar's window is gone after DoModal;
    // -1 would show that the stage never ran.
    int progressAtEnd = -1;

    stages.push_back([&] {
        EXPECT_TRUE(dlg.events.empty());
        // The preset 1 is why the script presses CTRL+A before typing: the 3 then replaces it
        // instead of standing beside it.
        EXPECT_EQ(GetWindowText(item(kCopies)), u"1") << "the integer went into its edit";
        // Edits: typing past the exchange's limit, a password, an integer
        // over the preset one, and two lines of notes.
        run("click " + At(Centre(item(kUser))) + "\n"
            + "type readers-club\n"
            + "click " + At(Centre(item(kPassword))) + "\n"
            + "type secret\n"
            + "click " + At(Centre(item(kCopies))) + "\n"
            + "key CTRL+A\n"
            + "type 3\n"
            + "click " + At(Centre(item(kNotes))) + "\n"
            + "type first line\n"
            + "key ENTER\n"
            + "type 第二行\n"
            + "click " + At(Centre(item(kFaces))) + "\n");
        advance();
    });
    stages.push_back([&] {
        // The combo is down: take its third face.
        ASSERT_TRUE(dlg.faces.GetDroppedState());
        Rect list;
        dlg.faces.GetDroppedControlRect(&list);
        // The list's two border pixels are taken off before dividing by the rows. A height of 66
        // with four faces gives rows of 16, and the click lands 1 + 32 + 8 = 41 pixels below the
        // top, in the middle of the third.
        int row = (list.Height() - 2) / dlg.faces.GetCount();
        run("click " + At({ list.left + 10, list.top + 1 + 2 * row + row / 2 }) + "\n");
        // The tree: open the first series by its button.
        Rect r;
        dlg.tree.GetItemRect(dlg.tree.GetRootItem(), &r, false);
        // A root item's button stands in the first indent column, so half an indent is its middle:
        // 10 for an indent of 20. The height comes from the whole row, as the false argument asks.
        run("click " + At(onScreen(dlg.tree.m_hWnd, { int(dlg.tree.GetIndent()) / 2, (r.top + r.bottom) / 2 })) + "\n");
        advance();
    });
    stages.push_back([&] {
        // Select its first section, then drag it onto the second series.
        HTREEITEM section = dlg.tree.GetChildItem(dlg.tree.GetRootItem());
        HTREEITEM target = dlg.tree.GetNextSiblingItem(dlg.tree.GetRootItem());
        ASSERT_NE(section, nullptr);
        Rect from, to;
        // True asks for the label's rectangle alone, so 4 pixels in from its left is on the text
        // and not on the button or the lines.
        dlg.tree.GetItemRect(section, &from, true);
        dlg.tree.GetItemRect(target, &to, true);
        Point a = onScreen(dlg.tree.m_hWnd, { from.left + 4, (from.top + from.bottom) / 2 });
        Point b = onScreen(dlg.tree.m_hWnd, { to.left + 4, (to.top + to.bottom) / 2 });
        // The wait keeps the click and the press that starts the drag from being taken together as
        // a double click.
        run("click " + At(a) + "\n" + "wait 1000\n" + "drag " + At(a) + " " + At(b) + "\n");
        // The owner-drawn step button twice, the picture, and a rest on the
        // menu button for its tooltip.
        run("wait 1000\n"
            + std::string("click ") + At(Centre(item(kStepButton))) + "\n"
            + "wait 1000\n"
            + "click " + At(Centre(item(kStepButton))) + "\n"
            + "move " + At(Centre(item(kPicture))) + "\n"
            + "click " + At(Centre(item(kPicture))) + "\n"
            + "move " + At(Centre(item(kMenuButton))) + "\n"
            + "wait 600\n");
        advance();
    });
    stages.push_back([&] {
        // Read now, because the stage before ended with the pointer resting 600 milliseconds on
        // the menu button.
        dlg.tipShown = IsWindowVisible(dlg.tips.m_hWnd);
        progressAtEnd = dlg.progress.GetPos();
        EXPECT_TRUE(SaveWindowShot(dlg.m_hWnd, dialogShot));
        // This click enters TrackPopupMenu, which does not return until the menu closes; the next
        // stage is therefore played inside the menu's loop.
        run("click " + At(Centre(item(kMenuButton))) + "\n");
        advance();
    });
    stages.push_back([&] {
        // Inside the menu's loop: hover its second item, shoot, click it.
        ASSERT_NE(TrackedMenuWindow(), nullptr);
        Rect second;
        // Items are counted from 0, so 1 is the "bookname" item.
        ASSERT_TRUE(GetMenuItemRect(dlg.m_hWnd, dlg.menu.m_hMenu, 1, &second));
        Point p { (second.left + second.right) / 2, (second.top + second.bottom) / 2 };
        // The hover comes before the picture so that the item is shown selected, and the click
        // then ends the menu with its command.
        run("move " + At(p) + "\n" + "screenshot " + menuShot.string() + "\n" + "click " + At(p) + "\n");
        advance();
    });
    stages.push_back([&] { run("click " + At(Centre(item(IDOK))) + "\n"); });
    // Only the first stage is queued before DoModal; the others follow one by one from inside its
    // message loop.
    advance();

    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(env.screen->QuitForIdle());

    // Data exchange out of the edits.
    EXPECT_EQ(dlg.user, u"readers-") << "the exchange's limit held the typing";
    // "readers-club" has 12 characters and 8 fit, so each of the last four is refused with its own
    // notification.
    EXPECT_EQ(dlg.counts["user-max"], 4);
    EXPECT_EQ(dlg.counts["user-change"], 1 + 8) << "the exchange's empty text, then eight typed characters";
    EXPECT_EQ(progressAtEnd, 2);
    EXPECT_EQ(dlg.password, "secret");
    EXPECT_EQ(dlg.copies, 3);
    // The Enter key puts a carriage return and a line feed into the text.
    EXPECT_EQ(dlg.notes, u"first line\r\n第二行");

    std::vector<std::string> expected {
        "face-drop", "face:2",                   // the combo
        "expanding:1", "select:2:1",             // the tree filled itself, then a click chose a section
        "drag", "drop",                          // a drag of it
        "picture",                               // the bitmap static's click
        "menu:32777",                            // the popup's second command
    };
    // The whole list must match in order, so an unexpected extra event or a "failed:" entry breaks
    // it too.
    EXPECT_EQ(dlg.events, expected);
    EXPECT_EQ(dlg.tree.m_hWnd, nullptr);
    // The tree is gone by now, so the item handles are only compared, not followed.
    EXPECT_NE(dlg.dropTarget, nullptr);
    EXPECT_NE(dlg.dropTarget, dlg.dragged) << "dropped on the second series";
    EXPECT_EQ(dlg.chosenCommand, 32777);
    EXPECT_EQ(dlg.menu.drawnSelected, (std::vector<UINT> { 32777 })) << "drawn by the menu object as it was hovered";
    EXPECT_TRUE(dlg.tipShown);
    EXPECT_NE(dlg.cursor, nullptr);
    EXPECT_EQ(dlg.cursor->hotSpot, (Point { 15, 15 }));
    EXPECT_FALSE(dlg.itemStages.empty());
    // Series are at level 0 and their sections at level 1, so a 1 appears only if an opened series
    // was drawn.
    EXPECT_NE(std::find(dlg.itemLevels.begin(), dlg.itemLevels.end(), 1), dlg.itemLevels.end())
        << "the opened series' sections were drawn by the owner";

    std::optional<PngPixels> shot = ReadPngFile(dialogShot);
    ASSERT_TRUE(shot);
    // The template is 300 units wide, and four horizontal units make one base width: a base of 6
    // pixels would give 450.
    EXPECT_GT(shot->width, 400);
    std::optional<PngPixels> withMenu = ReadPngFile(menuShot);
    ASSERT_TRUE(withMenu);
    // The script's screenshot takes the whole screen, unlike SaveWindowShot above, which takes the
    // dialog.
    EXPECT_EQ(withMenu->width, GetSystemMetrics(SM_CXSCREEN));
}

} // namespace
} // namespace plat
