// The numbers the page view control is known by: its class, library and
// interface identifiers, the dispatch ids of IQvroPage and of its events,
// the commands of its edit menu and the resources it loads.
#pragma once

#include "platform/com/guid.h"
#include "platform/ui/ui_types.h"

#include <cstdint>

namespace folioc {

inline const plat::Guid kClsidQvroPage = plat::GuidFromLiteral("{4C71E221-5A2B-11D5-9C3E-0050A4B1C7D2}");
inline const plat::Guid kLibidFolioc = plat::GuidFromLiteral("{4C71E213-5A2B-11D5-9C3E-0050A4B1C7D2}");
inline const plat::Guid kIidQvroPage = plat::GuidFromLiteral("{4C71E220-5A2B-11D5-9C3E-0050A4B1C7D2}");
inline const plat::Guid kIidQvroPageEvents = plat::GuidFromLiteral("{4C71E222-5A2B-11D5-9C3E-0050A4B1C7D2}");

inline constexpr char16_t kProgId[] = u"Folioc.QvroPage.1";
inline constexpr char16_t kVersionIndependentProgId[] = u"Folioc.QvroPage";
inline constexpr char16_t kClassDescription[] = u"QvroPage Class";
inline constexpr char16_t kLibraryName[] = u"FOLIOCLib";
inline constexpr char16_t kMiscStatus[] = u"131473";
// The module's file, and its name in the installation's layout.
inline constexpr char kModuleFile[] = "folioc.so";
inline constexpr char kModuleLayoutName[] = "dll\\folioc.dll";

// IQvroPage.
enum Dispid : int32_t {
    kDispDisplayType = 1,
    kDispTextMode = 2,
    kDispAction = 3,
    kDispUrl = 4,
    kDispSelectAll = 5,
    kDispUnSelected = 6,
    kDispHidePage = 7,
    kDispBookName = 8,
    kDispDatumNew = 9,
    kDispDatumDel = 10,
    kDispDisplayMode = 11,
    kDispPattern = 12,
    kDispSmallWidth = 13,
    kDispBigWidth = 14,
    kDispSetFont = 15,
};

// _IQvroPageEvents.
enum EventId : int32_t {
    kEventShowStatus = 1,
    kEventAddDatum = 2,
    kEventHanziInfo = 3,
};

// What a left click does (Action).
enum PageAction : int16_t {
    kActionBrowse = 0,
    kActionSelect = 1,
    kActionMagnifier = 2,
    kActionNote = 3,
    kActionCharacterInfo = 4,
};

// DisplayType.
inline constexpr int16_t kTextPage = 1;
inline constexpr int16_t kImagePage = 2;
inline constexpr int16_t kNoPageKind = 3;

// The edit menu's commands.
inline constexpr plat::UINT kCommandSelectAll = 32768;
inline constexpr plat::UINT kCommandUnselect = 32769;
inline constexpr plat::UINT kCommandCopy = 57634;
inline constexpr plat::UINT kCommandWordPad = 32771;
// The bookmark and punctuation commands of the menu's other parts.
inline constexpr plat::UINT kCommandBookmark = 32773;
inline constexpr plat::UINT kCommandFirstPunctuation = 32774;
inline constexpr int kPunctuationCommands = 17;

// Resources of the module.
inline constexpr int kToolboxBitmap = 102;
inline constexpr int kMenuResource = 202;
inline constexpr int kSelectionCursor = 208;

} // namespace folioc
