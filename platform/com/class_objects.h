// Creation of objects by class, process-wide.
//
// A class is found first among the classes served inside the process
// (RegisterClassObject: the layer's own controls, such as the web browser),
// then in the registry store: CLSID\{clsid}\InprocServer32 names the module
// file, which is loaded (dlopen) and asked for the class's factory through
// its QvroGetClassObject entry. A module loaded for an object stays loaded
// until the process ends, as the objects' code lives in it.
#pragma once

#include "platform/com/class_factory.h"
#include "platform/com/guid.h"

#include <memory>
#include <string_view>

namespace plat {

// E_INVALIDARG for a null factory or a class served already.
HRESULT RegisterClassObject(const Guid& clsid, std::shared_ptr<IClassFactory> factory);
// REGDB_E_CLASSNOTREG when the class is not served inside the process.
HRESULT RevokeClassObject(const Guid& clsid);

// REGDB_E_CLASSNOTREG: neither served nor registered; CO_E_DLLNOTFOUND: the
// registered module cannot be loaded; CLASS_E_CLASSNOTAVAILABLE: the module
// does not serve the class.
HRESULT GetClassObject(const Guid& clsid, std::shared_ptr<IClassFactory>& factory);
HRESULT CreateInstance(const Guid& clsid, DispatchPtr& object);

// The class of a ProgID ("Scrivo.BText.1", or "Scrivo.BText", which names
// its current version), ignoring case: CO_E_CLASSSTRING when the store does
// not know it.
HRESULT CLSIDFromProgID(std::u16string_view progId, Guid& clsid);
// A braced class identifier or a ProgID.
HRESULT CLSIDFromString(std::u16string_view text, Guid& clsid);

} // namespace plat
