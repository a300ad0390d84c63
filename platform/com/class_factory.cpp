/*
 * Anchors the factory interface in one object file by defining its virtual destructor out of line.
 */
#include "platform/com/class_factory.h"

namespace plat {

IClassFactory::~IClassFactory() = default;

} // namespace plat
