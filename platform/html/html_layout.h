// The layout of a document through litehtml, which builds its documents
// from markup only: the layout is made from the document's markup
// (layout_source.h) whenever the document changed, and every box of it
// names the element of the document object model it came from. Painting,
// hit tests and element rectangles go through the fresh layout.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/html/html_document.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace plat {

class LayoutContainer;

class HtmlLayout {
public:
    explicit HtmlLayout(std::filesystem::path installationFolder);
    ~HtmlLayout();
    HtmlLayout(const HtmlLayout&) = delete;
    HtmlLayout& operator=(const HtmlLayout&) = delete;

    // True when the layout shows `document` as it is now at that size.
    bool IsFresh(const HtmlDocument& document, int width, int height) const;
    // Lays the document out again; `pageFolder` is the base of its images.
    void Update(const std::shared_ptr<HtmlDocument>& document, const std::string& pageFolder, int width, int height);
    // How often the layout was made (for tests of when it is remade).
    int Generation() const { return m_generation; }

    void Paint(DC& dc) const;
    // The deepest element at the point, or null.
    HtmlElementPtr ElementAt(int x, int y) const;
    std::optional<Rect> ElementRect(const HtmlElement& element) const;
    Size ContentSize() const;

private:
    struct Built;

    std::filesystem::path m_installationFolder;
    std::unique_ptr<LayoutContainer> m_container;
    std::unique_ptr<Built> m_built;
    int m_generation = 0;
};

} // namespace plat
