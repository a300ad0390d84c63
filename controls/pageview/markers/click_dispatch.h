// What a released left button means for the notes: in the note action a
// click chooses the marker under it or places a new one, in the browse
// action it chooses one, and in the character-information action it names
// the character under it. The control hands the release to its page view
// first (except in the note action), then asks here, and fires the event
// the answer names. The pending marker is filled on the way.
#pragma once

#include "controls/pageview/markers/datum_layer.h"
#include "controls/pageview/markers/pending_datum.h"

#include "platform/gdi/dc.h"

#include <cstdint>

enum class PageKind { Text = 1, Image = 2 };

// The control's Action values that the notes care about.
inline constexpr int kActionBrowse = 0;
inline constexpr int kActionNote = 3;
inline constexpr int kActionCharacterInfo = 4;

struct ClickEvent {
    enum class Kind { None, AddDatum, HanziInfo };
    Kind kind = Kind::None;
    // AddDatum: the pending marker's token; HanziInfo: the UTF-16 code.
    uint32_t argument = 0;

    friend bool operator==(const ClickEvent&, const ClickEvent&) = default;
};

// A client point in page units: 0 .. 400 across, 0 .. 600 down.
plat::Point ToPageUnits(plat::Point client, plat::Size clientSize);

// Applies the click to the pending marker and says which event to fire.
// The layer's text page (if any) answers for cells and characters.
ClickEvent ResolveClick(PageKind page, int action, plat::Point client, plat::Size clientSize,
    const CDatumLayer& layer, CPendingDatum& pending);

// The host's answer after storing a note for the pending marker: the id
// it gave, or -1 when nothing was stored. A stored note joins the markers
// and is drawn on `window` at once. True when it joined.
bool ApplyDatumNew(int32_t id, CPendingDatum& pending, CDatumLayer& layer, plat::DC& window);
