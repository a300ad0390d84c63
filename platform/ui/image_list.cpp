/*
 * Keeps lists of equally sized images behind handles, draws them with or without masks, and paints
 * a drag image straight onto window surfaces. Added strips go through AddStrip and Cut, which
 * store each image with its mask; ImageList_Draw later combines the two. A drag goes from
 * ImageList_BeginDrag through ImageList_DragEnter to ImageList_EndDrag, and each move is a
 * HideDrag that restores the covered pixels followed by a ShowDrag that saves and covers new ones.
 * The drag state belongs to the calling thread. CImageList forwards to these functions with the
 * handle it owns.
 */
#include "platform/ui/image_list.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdi_constants.h"
#include "platform/ui/backend.h"
#include "platform/ui/handle_husks.h"
#include "platform/ui/window_geometry.h"
#include "platform/ui/window_object.h"
#include "platform/ui/window_state.h"
#include "platform/ui/window_styles.h"
#include "platform/ui/window_tree.h"

#include <memory>
#include <vector>

namespace plat {

// With ILC_MASK, images and masks run in parallel: entry n of one belongs to entry n of the other,
// so adding, replacing or removing must touch both. Without the flag masks stays empty and must
// not be indexed.
struct ImageListObject {
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
    COLORREF background = CLR_NONE;
    std::vector<Bitmap> images; // 32 bits per pixel, cx x cy
    std::vector<Bitmap> masks;  // 1 bit, 1 = transparent (ILC_MASK only)
};

namespace {

constexpr std::uint32_t kMaskCopy = 0xCCAA0020; // keep under 1 bits, copy the source under 0 bits
constexpr COLORREF kWhite = RGB(255, 255, 255);

HuskTable<ImageListObject>& Lists()
{
    // The table is allocated once and not deleted, so a list destroyed late, by a static object's
    // destructor at program exit, can still look up its handle.
    static auto* table = new HuskTable<ImageListObject>;
    return *table;
}

ImageListObject* Live(HIMAGELIST list)
{
    return Lists().Live(list);
}

COLORREF ColourAt(const BitmapSurface& s, int x, int y)
{
    return s.ValueToColor(s.GetValue(x, y));
}

// Image n of a strip, and its mask: from the mask strip (white is
// transparent), from a mask colour, or opaque.
void Cut(const ImageListObject& l, const Bitmap& strip, int n, const Bitmap* maskStrip, const COLORREF* maskColor,
    Bitmap* image, Bitmap* mask)
{
    *image = CreateBitmap(l.cx, l.cy, 1, 32, nullptr);
    if (l.flags & ILC_MASK)
        *mask = CreateBitmap(l.cx, l.cy, 1, 1, nullptr);
    const BitmapSurface& src = *strip.Surface();
    // A null pointer and an empty Bitmap both mean that there is no mask strip.
    const BitmapSurface* m = maskStrip && *maskStrip ? maskStrip->Surface() : nullptr;
    BitmapSurface& out = *image->Surface();
    for (int y = 0; y < l.cy && y < src.Height(); ++y) {
        for (int x = 0; x < l.cx; ++x) {
            // Image n starts n widths into the strip: with images 18 wide, pixel 3 of image 2 is
            // read from column 39. Columns or rows past the strip's edge are skipped.
            int sx = n * l.cx + x;
            if (sx >= src.Width())
                break;
            COLORREF c = ColourAt(src, sx, y);
            bool transparent = false;
            // A pixel the mask strip does not reach counts as opaque, so a strip narrower than the
            // images leaves the later ones unmasked.
            if (m && sx < m->Width() && y < m->Height())
                transparent = ColourAt(*m, sx, y) == kWhite;
            else if (maskColor)
                transparent = c == *maskColor;
            if (transparent && (l.flags & ILC_MASK)) {
                mask->Surface()->SetValue(x, y, 1);
                // Only a mask colour blackens the pixel. With a mask strip the image keeps its own
                // colour under the mask.
                if (maskColor)
                    c = 0; // the platform blackens what it masks
            }
            out.SetValue(x, y, out.ColorToValue(c));
        }
    }
}

int AddStrip(HIMAGELIST list, const Bitmap& strip, const Bitmap* mask, const COLORREF* maskColor)
{
    ImageListObject* l = Live(list);
    if (!l || !strip)
        return -1;
    // Whole images only: a strip 54 wide gives three images of 18, one 50 wide gives two and its
    // last 14 columns are dropped. ImageList_Create refuses widths below 1, so the divisor is not
    // zero.
    int count = strip.GetSize().cx / l->cx;
    if (count <= 0)
        return -1;
    int first = int(l->images.size());
    for (int n = 0; n < count; ++n) {
        Bitmap image, m;
        Cut(*l, strip, n, mask, maskColor, &image, &m);
        l->images.push_back(image);
        if (l->flags & ILC_MASK)
            l->masks.push_back(m);
    }
    return first;
}

// The drag image of this thread.
struct DragState {
    // This is the copy made by ImageList_BeginDrag, not the caller's list; the drag owns it and
    // ImageList_EndDrag destroys it.
    HIMAGELIST list = nullptr; // one image: the dragged one
    Point hotSpot;
    // Set between enter and leave. It stays set while the image is merely hidden, which is what
    // lets a later show bring it back.
    bool entered = false;
    bool shown = false;
    HWND lock = nullptr;   // null: the desktop
    Point pos;             // in the lock's coordinates
    // What the image covered on one top-level window. The surface is remembered along with the
    // window so that HideDrag can tell whether the window still draws on the same one.
    struct Saved {
        HWND top = nullptr;
        Bitmap surface;
        Rect rect;          // on the surface
        Bitmap pixels;
    };
    std::vector<Saved> saved;
};

thread_local DragState t_drag;

bool IsDesktopLock(HWND lock)
{
    return !lock || lock == GetDesktopWindow();
}

// The lock's corner plus the position minus the hot spot. With a lock window at (200, 0), position
// (30, 50), hot spot (9, 9) and an 18 x 18 image, the result is { 221, 41, 239, 59 }. Empty when
// this thread has no drag.
Rect ScreenRectOfDrag()
{
    ImageListObject* l = Live(t_drag.list);
    if (!l)
        return {};
    Point origin { 0, 0 };
    if (!IsDesktopLock(t_drag.lock)) {
        Rect w;
        GetWindowRect(t_drag.lock, &w);
        origin = { w.left, w.top };
    }
    int x = origin.x + t_drag.pos.x - t_drag.hotSpot.x;
    int y = origin.y + t_drag.pos.y - t_drag.hotSpot.y;
    return { x, y, x + l->cx, y + l->cy };
}

void HideDrag()
{
    if (!t_drag.shown)
        return;
    t_drag.shown = false;
    // Put back what the image covered, the last drawn first.
    for (auto it = t_drag.saved.rbegin(); it != t_drag.saved.rend(); ++it) {
        // A window that is gone, or has got another surface since, is skipped: the saved pixels
        // belong to the old surface and would overwrite newer content.
        if (!IsWindow(it->top) || !(TopLevelSurface(it->top) == it->surface))
            continue;
        std::unique_ptr<DC> target = DC::CreateForSurface(it->surface);
        std::unique_ptr<DC> source = DC::CreateCompatibleDC(nullptr);
        source->SelectObject(it->pixels);
        target->BitBlt(it->rect.left, it->rect.top, it->rect.Width(), it->rect.Height(), source.get(), 0, 0, SRCCOPY);
        MarkPresent(it->top, it->rect);
    }
    t_drag.saved.clear();
}

void ShowDrag()
{
    // Doing nothing while already shown matters: a second pass would save the drag image itself as
    // if it were window content, and hiding would then leave it behind.
    if (t_drag.shown || !t_drag.entered || !Live(t_drag.list))
        return;
    t_drag.shown = true;
    Rect screen = ScreenRectOfDrag();
    Rect clip = screen;
    if (!IsDesktopLock(t_drag.lock)) {
        Rect w;
        GetWindowRect(t_drag.lock, &w);
        clip = screen.Intersect(w);
    }
    std::vector<HWND> tops;
    if (IsDesktopLock(t_drag.lock)) {
        EnumWindows([&](HWND w) {
            tops.push_back(w);
            return true;
        });
    } else {
        // A child window draws on its top-level window's surface, so the root is the one to paint,
        // while the clip keeps to the lock's own rectangle.
        tops.push_back(GetAncestor(t_drag.lock, GA_ROOT));
    }
    for (HWND top : tops) {
        Bitmap surface = TopLevelSurface(top);
        Rect window;
        if (!surface || !IsWindowVisible(top) || !GetWindowRect(top, &window))
            continue;
        // From screen to surface coordinates. An image at { 190, 50, 208, 68 } over a window at {
        // 200, 0, 400, 200 } meets it in { 200, 50, 208, 68 }, which is { 0, 50, 8, 68 } on that
        // window's surface.
        Rect onSurface = clip.Intersect(window).Offset(-window.left, -window.top);
        if (onSurface.IsEmpty())
            continue;
        DragState::Saved s { top, surface, onSurface, CreateBitmap(onSurface.Width(), onSurface.Height(), 1, 32, nullptr) };
        std::unique_ptr<DC> target = DC::CreateForSurface(surface);
        std::unique_ptr<DC> keep = DC::CreateCompatibleDC(nullptr);
        keep->SelectObject(s.pixels);
        // The covered pixels must be copied before the image is drawn over them.
        keep->BitBlt(0, 0, onSurface.Width(), onSurface.Height(), target.get(), onSurface.left, onSurface.top, SRCCOPY);
        // Drawn whole at its place, kept to the clip by drawing only there.
        std::unique_ptr<DC> clipped = DC::CreateForSurface(surface, onSurface);
        // Positions on this DC count from the corner of onSurface, so an image reaching in from
        // the left gets a negative x: 190 - 200 - 0 = -10 in the example above, which leaves its
        // last 8 columns visible.
        ImageList_Draw(t_drag.list, 0, clipped.get(), screen.left - window.left - onSurface.left,
            screen.top - window.top - onSurface.top, ILD_TRANSPARENT);
        MarkPresent(top, onSurface);
        t_drag.saved.push_back(std::move(s));
    }
}

} // namespace

// The initial and grow counts are ignored, since the vectors grow as needed. Sizes above 4096 are
// refused as well as those below 1.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int, int)
{
    if (cx < 1 || cy < 1 || cx > 4096 || cy > 4096)
        return nullptr;
    HIMAGELIST list = Lists().Make();
    list->cx = cx;
    list->cy = cy;
    list->flags = flags;
    return list;
}

bool ImageList_Destroy(HIMAGELIST list)
{
    ImageListObject* l = Live(list);
    if (!l)
        return false;
    // When the list is the drag's own copy, ImageList_EndDrag calls back into this function. It
    // has cleared t_drag by then, so the inner call skips this branch and the recursion stops;
    // retiring and clearing a second time changes nothing.
    if (t_drag.list == list)
        ImageList_EndDrag();
    Lists().Retire(l);
    // The object itself stays allocated for stale handles, so its bitmaps are let go here.
    l->images.clear();
    l->masks.clear();
    return true;
}

bool ImageList_IsLive(HIMAGELIST list)
{
    return Live(list) != nullptr;
}

int ImageList_Add(HIMAGELIST list, const Bitmap& image, const Bitmap& mask)
{
    return AddStrip(list, image, &mask, nullptr);
}

int ImageList_AddMasked(HIMAGELIST list, const Bitmap& image, COLORREF maskColor)
{
    return AddStrip(list, image, nullptr, &maskColor);
}

bool ImageList_Replace(HIMAGELIST list, int index, const Bitmap& image, const Bitmap& mask)
{
    ImageListObject* l = Live(list);
    if (!l || index < 0 || index >= int(l->images.size()) || !image)
        return false;
    Bitmap picture, m;
    // Takes just the first image of the given bitmap, even when it is wide enough for several.
    Cut(*l, image, 0, &mask, nullptr, &picture, &m);
    l->images[std::size_t(index)] = picture;
    if (l->flags & ILC_MASK)
        l->masks[std::size_t(index)] = m;
    return true;
}

bool ImageList_Remove(HIMAGELIST list, int index)
{
    ImageListObject* l = Live(list);
    if (!l || index < -1 || index >= int(l->images.size()))
        return false;
    if (index == -1) {
        l->images.clear();
        l->masks.clear();
        return true;
    }
    // Later images move down by one, so indexes held by the caller past this one must be adjusted.
    l->images.erase(l->images.begin() + index);
    if (l->flags & ILC_MASK)
        l->masks.erase(l->masks.begin() + index);
    return true;
}

int ImageList_GetImageCount(HIMAGELIST list)
{
    ImageListObject* l = Live(list);
    return l ? int(l->images.size()) : 0;
}

bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy)
{
    ImageListObject* l = Live(list);
    if (!l)
        return false;
    if (cx)
        *cx = l->cx;
    if (cy)
        *cy = l->cy;
    return true;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color)
{
    ImageListObject* l = Live(list);
    if (!l)
        return CLR_NONE;
    COLORREF old = l->background;
    l->background = color;
    return old;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list)
{
    ImageListObject* l = Live(list);
    return l ? l->background : CLR_NONE;
}

bool ImageList_Draw(HIMAGELIST list, int index, DC* dc, int x, int y, UINT style)
{
    ImageListObject* l = Live(list);
    if (!l || !dc || index < 0 || index >= int(l->images.size()))
        return false;
    bool masked = (l->flags & ILC_MASK) != 0;
    std::unique_ptr<DC> source = DC::CreateCompatibleDC(nullptr);
    if (style & ILD_MASK) {
        // Without masks the whole image is opaque, and opaque is black in a drawn mask.
        if (!masked)
            return dc->FillRect({ x, y, x + l->cx, y + l->cy }, Brush::CreateSolidBrush(0));
        source->SelectObject(l->masks[std::size_t(index)]);
        // Copying a 1-bit bitmap to a colour DC paints 0 bits in the text colour and 1 bits in the
        // background colour. Black and white are set for the copy so that transparent pixels come
        // out white, and the caller's colours are put back after it.
        COLORREF text = dc->SetTextColor(0);
        COLORREF back = dc->SetBkColor(kWhite);
        bool ok = dc->BitBlt(x, y, l->cx, l->cy, source.get(), 0, 0, SRCCOPY);
        dc->SetTextColor(text);
        dc->SetBkColor(back);
        return ok;
    }
    source->SelectObject(l->images[std::size_t(index)]);
    if (!masked)
        return dc->BitBlt(x, y, l->cx, l->cy, source.get(), 0, 0, SRCCOPY);
    bool transparent = (style & ILD_TRANSPARENT) || l->background == CLR_NONE;
    // The fill has to come first: the masked copy leaves the destination alone under transparent
    // pixels, so that is where the background stays visible.
    if (!transparent)
        dc->FillRect({ x, y, x + l->cx, y + l->cy }, Brush::CreateSolidBrush(l->background));
    return dc->MaskBlt(x, y, l->cx, l->cy, source.get(), 0, 0, l->masks[std::size_t(index)], 0, 0, kMaskCopy);
}

bool ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY)
{
    ImageListObject* l = Live(list);
    if (!l || index < 0 || index >= int(l->images.size()))
        return false;
    // The arguments are checked before this, so a call with a bad index leaves a running drag as
    // it was.
    ImageList_EndDrag();
    // The drag gets its own one-image list, so the source list may be destroyed while the drag
    // runs. The copy has a mask even if the source has none; the new mask then stands for a fully
    // opaque image.
    HIMAGELIST copy = ImageList_Create(l->cx, l->cy, l->flags | ILC_MASK, 1, 0);
    ImageListObject* c = Live(copy);
    c->images.push_back(l->images[std::size_t(index)]);
    c->masks.push_back((l->flags & ILC_MASK) ? l->masks[std::size_t(index)] : CreateBitmap(l->cx, l->cy, 1, 1, nullptr));
    t_drag = {};
    t_drag.list = copy;
    t_drag.hotSpot = { hotX, hotY };
    return true;
}

bool ImageList_DragEnter(HWND lock, int x, int y)
{
    if (!Live(t_drag.list))
        return false;
    // Hidden first because ShowDrag does nothing while the image is shown, so the new lock and
    // position would not take effect.
    HideDrag();
    t_drag.lock = IsDesktopLock(lock) ? nullptr : lock;
    t_drag.pos = { x, y };
    t_drag.entered = true;
    ShowDrag();
    return true;
}

bool ImageList_DragMove(int x, int y)
{
    if (!Live(t_drag.list))
        return false;
    // A hidden image stays hidden when moved; the new position is stored and used by the next
    // show.
    bool wasShown = t_drag.shown;
    HideDrag();
    t_drag.pos = { x, y };
    if (wasShown)
        ShowDrag();
    return true;
}

bool ImageList_DragShowNolock(bool show)
{
    if (!Live(t_drag.list))
        return false;
    if (show)
        ShowDrag();
    else
        HideDrag();
    return true;
}

bool ImageList_DragLeave(HWND)
{
    if (!Live(t_drag.list))
        return false;
    HideDrag();
    // From here on moves and shows still succeed but draw nothing until the next
    // ImageList_DragEnter.
    t_drag.entered = false;
    return true;
}

void ImageList_EndDrag()
{
    HideDrag();
    HIMAGELIST list = t_drag.list;
    // The state is cleared before the list is destroyed; otherwise ImageList_Destroy would see the
    // list as still being dragged and call back here without end.
    t_drag = {};
    if (list)
        ImageList_Destroy(list);
}

Rect ImageList_DragImageRect()
{
    return t_drag.shown ? ScreenRectOfDrag() : Rect {};
}

// --- CImageList ---

CImageList::~CImageList()
{
    DeleteImageList();
}

bool CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    if (m_hImageList)
        return false;
    m_hImageList = ImageList_Create(cx, cy, flags, initial, grow);
    return m_hImageList != nullptr;
}

bool CImageList::Create(const Bitmap& strip, int cx, int grow, COLORREF maskColor)
{
    // The images are as high as the strip, and the list gets masks only when there is a mask
    // colour.
    if (!strip || !Create(cx, strip.GetSize().cy, maskColor == CLR_NONE ? ILC_COLOR24 : ILC_COLOR24 | ILC_MASK, 0, grow))
        return false;
    // Adding fails when the strip is narrower than cx, for example. The new list is deleted then,
    // so the object is empty again and Create can be called once more.
    if ((maskColor == CLR_NONE ? Add(strip) : Add(strip, maskColor)) < 0) {
        DeleteImageList();
        return false;
    }
    return true;
}

bool CImageList::Attach(HIMAGELIST list)
{
    // An object that already holds a list refuses another one, which would otherwise lose the
    // first without destroying it.
    if (m_hImageList || !Live(list))
        return false;
    m_hImageList = list;
    return true;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

bool CImageList::DeleteImageList()
{
    // The member is cleared before the list is destroyed, so a second call finds null and returns
    // false.
    HIMAGELIST list = Detach();
    return list && ImageList_Destroy(list);
}

int CImageList::Add(const Bitmap& image, const Bitmap& mask) { return ImageList_Add(m_hImageList, image, mask); }
int CImageList::Add(const Bitmap& image, COLORREF maskColor) { return ImageList_AddMasked(m_hImageList, image, maskColor); }

bool CImageList::Replace(int index, const Bitmap& image, const Bitmap& mask)
{
    return ImageList_Replace(m_hImageList, index, image, mask);
}

bool CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }
int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }

bool CImageList::Draw(DC* dc, int index, Point pt, UINT style) const
{
    return ImageList_Draw(m_hImageList, index, dc, pt.x, pt.y, style);
}

bool CImageList::BeginDrag(int index, Point hotSpot) { return ImageList_BeginDrag(m_hImageList, index, hotSpot.x, hotSpot.y); }
// The static calls act on this thread's current drag, whichever list started it.
bool CImageList::DragEnter(HWND lock, Point pt) { return ImageList_DragEnter(lock, pt.x, pt.y); }
bool CImageList::DragMove(Point pt) { return ImageList_DragMove(pt.x, pt.y); }
bool CImageList::DragShowNolock(bool show) { return ImageList_DragShowNolock(show); }
bool CImageList::DragLeave(HWND lock) { return ImageList_DragLeave(lock); }
void CImageList::EndDrag() { ImageList_EndDrag(); }

} // namespace plat
