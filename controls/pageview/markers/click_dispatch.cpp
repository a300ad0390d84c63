/*
 * Turns a released button into an event for the host and fills the pending marker that goes with
 * it. ResolveClick converts the point to page units and picks the image or text rules; both try
 * the existing markers first and place a new note only when none is hit. Hit tests get the point
 * twice, in page units for bookmarks and in client pixels for cells. Later ApplyDatumNew takes the
 * host's id and adds the pending marker to the layer.
 */
#include "controls/pageview/markers/click_dispatch.h"

#include "controls/pageview/markers/cell_word.h"
#include "controls/pageview/model/page_text_parser.h"

#include <optional>

namespace {

// The event carries a token, not the item; the host reaches the item through it, so the fields
// must be filled before the event is fired.
ClickEvent AddDatum(const CPendingDatum& pending)
{
    return { ClickEvent::Kind::AddDatum, static_cast<uint32_t>(pending.Token()) };
}

// A new point's position word: y << 16 | x, each kept to 16 bits.
int32_t PointPosition(plat::Point units)
{
    // Masking as unsigned keeps a negative x out of the upper half. The far corner (400, 600)
    // gives 0x02580190.
    return static_cast<int32_t>((static_cast<uint32_t>(units.y) & 0xFFFF) << 16
        | (static_cast<uint32_t>(units.x) & 0xFFFF));
}

ClickEvent ResolveImageClick(int action, plat::Point client, plat::Point units, const CDatumLayer& layer,
    CPendingDatum& pending)
{
    if (action != kActionNote && action != kActionBrowse)
        return {};
    DatumItem& item = pending.Item();
    // A chosen marker leaves the pending kind and position words as they
    // were: the host reads the note itself.
    if (std::optional<int32_t> id = layer.HitTest(units.x, units.y, client.x, client.y, true)) {
        item.DatumID = *id;
        return AddDatum(pending);
    }
    // Browsing never places a note, and a full layer refuses new ones; the pending marker stays
    // untouched in both cases.
    if (action != kActionNote || !layer.CanAdd())
        return {};
    item.DatumID = kNewDatumId;
    item.Type = 0;
    item.Position = PointPosition(units);
    return AddDatum(pending);
}

ClickEvent ResolveTextClick(int action, plat::Point client, plat::Point units, const CDatumLayer& layer,
    CPendingDatum& pending)
{
    const CPageTextParser* parser = layer.TextPage();
    DatumItem& item = pending.Item();
    if (action == kActionCharacterInfo) {
        const char16_t character = parser ? parser->Character(client) : 0;
        if (character == 0)
            return {};
        return { ClickEvent::Kind::HanziInfo, character };
    }
    if (action != kActionNote && action != kActionBrowse)
        return {};
    // A chosen marker carries the character its cell held before any
    // correction (0 for one never corrected): the host shows it beside the
    // correction.
    if (std::optional<int32_t> id = layer.HitTest(units.x, units.y, client.x, client.y, false)) {
        item.DatumID = *id;
        item.Type = parser ? parser->CharacterBeforeCorrection(client) : 0;
        return AddDatum(pending);
    }
    if (action != kActionNote || !layer.CanAdd())
        return {};
    item.DatumID = kNewDatumId;
    item.Position = PointPosition(units);
    item.Type = static_cast<int32_t>(parser ? CellWordAt(*parser, client) : 0);
    return AddDatum(pending);
}

} // namespace

plat::Point ToPageUnits(plat::Point client, plat::Size clientSize)
{
    // Multiplies before dividing, in 64 bits, to keep precision without overflow: x 100 in an 800
    // pixel client gives 100 * 400 / 800 = 50.
    return { static_cast<int>(int64_t { client.x } * kPageUnitsWide / clientSize.cx),
        static_cast<int>(int64_t { client.y } * kPageUnitsHigh / clientSize.cy) };
}

ClickEvent ResolveClick(PageKind page, int action, plat::Point client, plat::Size clientSize,
    const CDatumLayer& layer, CPendingDatum& pending)
{
    // ToPageUnits divides by both sizes, so this check must come first.
    if (clientSize.cx <= 0 || clientSize.cy <= 0)
        return {};
    const plat::Point units = ToPageUnits(client, clientSize);
    return page == PageKind::Image ? ResolveImageClick(action, client, units, layer, pending)
                                   : ResolveTextClick(action, client, units, layer, pending);
}

bool ApplyDatumNew(int32_t id, CPendingDatum& pending, CDatumLayer& layer, plat::DC& window)
{
    // Set before the test, so a refused note leaves -1 in the pending marker and a stored one is
    // added under its real id.
    pending.Item().DatumID = id;
    if (id == kNewDatumId)
        return false;
    layer.AddAndDraw(window, pending.Item());
    return true;
}
