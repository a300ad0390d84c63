/*
 * Supplies the two component categories by which a control is marked for scripting and for
 * initialisation; each is built on the first call and shared by reference afterwards.
 */
#include "platform/com/component_category.h"

namespace plat {

const ComponentCategory& CategorySafeForScripting()
{
    static const ComponentCategory category{
        GuidFromLiteral("{7DD95801-9882-11CF-9FA9-00AA006C42C4}"), u"Controls safely scriptable!"};
    return category;
}

const ComponentCategory& CategorySafeForInitializing()
{
    static const ComponentCategory category{
        GuidFromLiteral("{7DD95802-9882-11CF-9FA9-00AA006C42C4}"), u"Controls safely initializable from persistent data!"};
    return category;
}

} // namespace plat
