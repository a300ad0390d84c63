// Image lists: many images of one size, drawn by index, and the drag image
// that follows the pointer during a drag, with the platform's calls.
//
// Images: a bitmap strip added to a list is cut into images of the list's
// width from the left (a strip narrower than one image adds nothing). A list
// made with ILC_MASK keeps a mask per image (1 where the image is
// transparent): given as a 1-bit strip, or made from a mask colour (those
// pixels become transparent and black in the image, as on the platform).
// Drawing with ILD_TRANSPARENT, or with ILD_NORMAL while the background
// colour is CLR_NONE, leaves what lies under transparent pixels; ILD_NORMAL
// with a background colour fills them with it; ILD_MASK draws the mask.
// Lists without ILC_MASK copy their images whole.
//
// The drag image (one per thread, from ImageList_BeginDrag until
// ImageList_EndDrag) shows an image over the windows while a drag runs: it is
// drawn onto the surfaces of the top-level windows under it (of the lock
// window only, clipped to it, unless the lock is the desktop or null), with
// what it covers kept and put back when it moves or hides. Coordinates are
// relative to the lock window's top-left corner (screen coordinates for the
// desktop); the hot spot is the point of the image that lies on them. A
// window that repaints under a shown drag image paints over it, so a drag
// hides the image (ImageList_DragShowNolock) while it updates a window.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/ui/common_controls.h"

namespace plat {

class DC;
struct ImageListObject;
using HIMAGELIST = ImageListObject*;

inline constexpr UINT ILC_MASK = 0x0001;
inline constexpr UINT ILC_COLOR = 0x0000;
inline constexpr UINT ILC_COLORDDB = 0x00FE;
inline constexpr UINT ILC_COLOR4 = 0x0004;
inline constexpr UINT ILC_COLOR8 = 0x0008;
inline constexpr UINT ILC_COLOR16 = 0x0010;
inline constexpr UINT ILC_COLOR24 = 0x0018;
inline constexpr UINT ILC_COLOR32 = 0x0020;

inline constexpr UINT ILD_NORMAL = 0x0000;
inline constexpr UINT ILD_TRANSPARENT = 0x0001;
inline constexpr UINT ILD_MASK = 0x0010;

// Null for a size below 1.
HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow);
bool ImageList_Destroy(HIMAGELIST list);
bool ImageList_IsLive(HIMAGELIST list);
// Return the index of the first image added, -1 when none was.
int ImageList_Add(HIMAGELIST list, const Bitmap& image, const Bitmap& mask);
int ImageList_AddMasked(HIMAGELIST list, const Bitmap& image, COLORREF maskColor);
bool ImageList_Replace(HIMAGELIST list, int index, const Bitmap& image, const Bitmap& mask);
// index -1 removes every image.
bool ImageList_Remove(HIMAGELIST list, int index);
int ImageList_GetImageCount(HIMAGELIST list);
bool ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy);
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color);
COLORREF ImageList_GetBkColor(HIMAGELIST list);
bool ImageList_Draw(HIMAGELIST list, int index, DC* dc, int x, int y, UINT style);

bool ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY);
bool ImageList_DragEnter(HWND lock, int x, int y);
bool ImageList_DragMove(int x, int y);
bool ImageList_DragShowNolock(bool show);
bool ImageList_DragLeave(HWND lock);
void ImageList_EndDrag();
// The drag image's rectangle on the screen while it shows; empty otherwise.
Rect ImageList_DragImageRect();

// CImageList owns the list it made or attached and destroys it with itself.
class CImageList {
public:
    CImageList() = default;
    ~CImageList();
    CImageList(const CImageList&) = delete;
    CImageList& operator=(const CImageList&) = delete;

    HIMAGELIST m_hImageList = nullptr;
    operator HIMAGELIST() const { return m_hImageList; }
    HIMAGELIST GetSafeHandle() const { return m_hImageList; }

    bool Create(int cx, int cy, UINT flags, int initial, int grow);
    // A list of the strip's images of width cx, with the mask colour
    // (CLR_NONE: no mask).
    bool Create(const Bitmap& strip, int cx, int grow, COLORREF maskColor);
    bool Attach(HIMAGELIST list);
    HIMAGELIST Detach();
    bool DeleteImageList();

    int Add(const Bitmap& image, const Bitmap& mask = Bitmap());
    int Add(const Bitmap& image, COLORREF maskColor);
    bool Replace(int index, const Bitmap& image, const Bitmap& mask = Bitmap());
    bool Remove(int index);
    int GetImageCount() const;
    COLORREF SetBkColor(COLORREF color);
    COLORREF GetBkColor() const;
    bool Draw(DC* dc, int index, Point pt, UINT style) const;

    bool BeginDrag(int index, Point hotSpot);
    static bool DragEnter(HWND lock, Point pt);
    static bool DragMove(Point pt);
    static bool DragShowNolock(bool show);
    static bool DragLeave(HWND lock);
    static void EndDrag();
};

} // namespace plat
