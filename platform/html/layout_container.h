// What litehtml asks of its host, on our drawing layer: fonts through
// plat::Font (the CJK page font when a face is missing), text widths and
// text, backgrounds, borders and images (BMP files below the installation
// folder) on a plat::DC, clipping, and the boxes of form fields and hosted
// controls, which draw the state of their elements in the document object
// model.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/html/html_node.h"

#include <litehtml.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace plat {

class LayoutContainer final : public litehtml::document_container {
public:
    static constexpr int kMinFontPixels = 1;
    static constexpr int kMaxFontPixels = 200;
    static constexpr size_t kMaxImages = 256;
    static constexpr uintmax_t kMaxImageFileBytes = 16u << 20;
    static constexpr int kMaxImageTiles = 4096;

    explicit LayoutContainer(std::filesystem::path installationFolder);
    ~LayoutContainer();

    litehtml::context& Context() { return m_context; }
    // The page being laid out: the base of its images and the elements its
    // boxes stand for.
    void SetPage(std::string pageFolder, const std::vector<std::weak_ptr<HtmlElement>>* nodes);
    void SetViewSize(int width, int height);

    // Paints the document on `dc` with the view's top-left at its origin.
    void Paint(litehtml::document& document, DC& dc);

    // The element a box stands for (its own or its nearest ancestor's node).
    HtmlElementPtr ElementOf(const litehtml::element* box) const;

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
        litehtml::font_style italic, unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
        litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
        bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
        bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
        const litehtml::string_map& attributes, const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;
    void split_text(const char* text, const std::function<void(const litehtml::tchar_t*)>& on_word,
        const std::function<void(const litehtml::tchar_t*)>& on_space) override;

    // For the field boxes: draws the state of `element` in `content`.
    void DrawField(litehtml::uint_ptr hdc, const HtmlElement& element, const litehtml::position& content,
        litehtml::uint_ptr font);

private:
    struct FontEntry {
        Font font;
        TextMetric metrics{};
        unsigned decoration = 0;
    };
    class PaintTarget;

    const FontEntry* FindFont(litehtml::uint_ptr font) const;
    Bitmap Image(const std::string& src);
    void FillRect(PaintTarget& target, const Rect& rect, COLORREF color);
    void DrawTextAt(PaintTarget& target, int x, int y, std::u16string_view text, const FontEntry& font,
        COLORREF color);

    std::filesystem::path m_installationFolder;
    std::string m_pageFolder;
    const std::vector<std::weak_ptr<HtmlElement>>* m_nodes = nullptr;
    int m_viewWidth = 0;
    int m_viewHeight = 0;
    litehtml::context m_context;
    std::unique_ptr<DC> m_measure;
    std::vector<FontEntry> m_fonts;
    std::map<std::string, Bitmap> m_images;
    PaintTarget* m_painting = nullptr;
};

} // namespace plat
