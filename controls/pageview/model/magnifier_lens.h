// The magnifier: a round lens that follows the pointer and shows the part
// of the page under it three times larger inside a lens picture. It combines
// three pictures of the magnifier folder with the fitted and the magnified
// rendering of the active view. The NT family masks the magnified pixels
// and the frame in with masked transfers; the other family combines them by
// AND and OR, with pictures drawn for that.
#pragma once

#include "platform/gdi/bitmap.h"
#include "platform/gdi/dc.h"

#include <filesystem>
#include <memory>
#include <optional>

enum class LensVariant { None = 0, Nt = 1, Win9x = 2 };

// The picture files: A the glass, B the frame mask, C the frame.
struct LensPictureNames {
    const char* a;
    const char* b;
    const char* c;
};
inline constexpr LensPictureNames kNtLensPictures { "magnt02.bmp", "magnt03.bmp", "magnt01.bmp" };
inline constexpr LensPictureNames kWin9xLensPictures { "magmt01.bmp", "magmt02.bmp", "magmt03.bmp" };

class CMagnifierLens {
public:
    CMagnifierLens() = default;
    CMagnifierLens(const CMagnifierLens&) = delete;
    CMagnifierLens& operator=(const CMagnifierLens&) = delete;

    // Takes the variant from the operating system and loads its pictures
    // from the folder; a missing picture stays empty. The lens is as large
    // as picture A.
    void Setup(const std::filesystem::path& folder);

    // The view's fitted rendering (what lies under the lens) and its
    // magnified one; the scale is the ratio of their bitmaps. Neither is
    // owned.
    void SetSources(const plat::DC* pageSurface, const plat::DC* magnifiedSurface);

    // Centres the lens on the point (negative coordinates count as 0). True
    // when the lens stood somewhere before: then the dirty rectangle covers
    // the old and the new lens, and the offset says where the new one lies
    // in it.
    bool Move(plat::Point point);

    // Moves, then (unless this was the first point) draws the dirty area.
    void Draw(plat::DC& dc, plat::Point point);
    // The same, with the colours a monochrome rendering is shown in.
    void DrawWithColours(plat::DC& dc, plat::Point point, plat::COLORREF background, plat::COLORREF text);

    LensVariant Variant() const { return m_variant; }
    plat::Size LensSize() const { return { m_width, m_height }; }
    const plat::Rect& LensRect() const { return m_lensRect; }
    const plat::Rect& DirtyRect() const { return m_dirtyRect; }
    plat::Point Offset() const { return m_offset; }
    plat::Point LastPoint() const { return m_lastPoint; }

private:
    struct Colours {
        plat::COLORREF background;
        plat::COLORREF text;
    };
    void DrawMoved(plat::DC& dc, std::optional<Colours> colours) const;

    LensVariant m_variant = LensVariant::None;
    plat::Bitmap m_pictureA;
    plat::Bitmap m_pictureB;
    plat::Bitmap m_pictureC;
    std::unique_ptr<plat::DC> m_lensDC; // holds picture C
    int m_width = 0;
    int m_height = 0;
    const plat::DC* m_pageSurface = nullptr;
    const plat::DC* m_magnifiedSurface = nullptr;
    double m_scaleX = 1;
    double m_scaleY = 1;
    plat::Point m_lastPoint { -1, -1 };
    plat::Rect m_lensRect;
    plat::Rect m_dirtyRect;
    plat::Point m_offset;
};
