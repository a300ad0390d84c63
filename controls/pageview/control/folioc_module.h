// The module's one class, QvroPage, and its type library, as the module
// serves and registers them (module/folioc_entries.cpp exports the
// entries).
//
// Registration writes, below the classes root: the ProgIDs
// "Folioc.QvroPage.1" and "Folioc.QvroPage" (with CurVer) = "QvroPage
// Class"; CLSID\{4C71E221-...} with its ProgIDs, the keys Programmable,
// Control and Insertable, InprocServer32 (the module's path, Apartment),
// ToolboxBitmap32 ("<path>, 102"), MiscStatus "0" with 1 = "131473",
// TypeLib and Version "1.0"; the library FOLIOCLib 1.0 with IQvroPage and
// _IQvroPageEvents; and the class's membership of the categories of
// controls safely initializable from persistent data and safely
// scriptable. Unregistration removes the library and the class with its
// memberships.
#pragma once

#include "platform/com/com_module.h"

const plat::ComModule& FoliocModule();

// S_OK when no control of the module is alive, so that it may be unloaded;
// S_FALSE otherwise.
plat::HRESULT FoliocCanUnloadNow();
