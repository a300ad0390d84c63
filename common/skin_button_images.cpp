#include "common/skin_button_images.h"

#include "common/skin_path.h"

#include "platform/ui/resource_module.h"

#include <array>
#include <functional>

namespace {

// An object of this library inside whichever module (program or control
// module) linked it: the buttons load the bitmap resources of that module.
const char kModuleAnchor = 0;

bool Given(const char* file)
{
    return file && *file;
}

// The loading rule of both button classes, whatever the pictures are
// loaded from: picture i (normal, hover, pressed, disabled) is asked for
// when given[i] and loaded by load(i).
int LoadAll(SkinButtonImages& images, const std::array<bool, 4>& given, const std::function<plat::Bitmap(int)>& load)
{
    images.Clear();
    images.normal = given[0] ? load(0) : plat::Bitmap();
    if (!images.normal)
        return 0;
    int result = 1;
    if (given[1] && !(images.hover = load(1)))
        result = 0;
    if (given[2] && !(images.pressed = load(2)))
        result = 0;
    if (given[3] && !(images.disabled = load(3)))
        return 0;
    return result;
}

} // namespace

void SkinButtonImages::Clear()
{
    normal.DeleteObject();
    hover.DeleteObject();
    pressed.DeleteObject();
    disabled.DeleteObject();
}

int SkinButtonImages::LoadFiles(const char* normalFile, const char* hoverFile, const char* pressedFile,
    const char* disabledFile)
{
    const std::array<const char*, 4> files { normalFile, hoverFile, pressedFile, disabledFile };
    return LoadAll(*this, { Given(normalFile), Given(hoverFile), Given(pressedFile), Given(disabledFile) },
        [&files](int i) { return LoadSkinBitmap(files[std::size_t(i)]); });
}

int SkinButtonImages::LoadResources(unsigned normalId, unsigned hoverId, unsigned pressedId, unsigned disabledId)
{
    const plat::ResourceModule module = plat::ResourceModule::Containing(&kModuleAnchor);
    const std::array<unsigned, 4> ids { normalId, hoverId, pressedId, disabledId };
    return LoadAll(*this, { normalId != 0, hoverId != 0, pressedId != 0, disabledId != 0 },
        [&](int i) { return module.LoadBitmap(int(ids[std::size_t(i)])); });
}
