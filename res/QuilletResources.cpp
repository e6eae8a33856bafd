/*
 * Registers both resource sets once; the static's initializer runs only on the first call.
 */
#include "res/QuilletResources.h"

#include <QtGlobal>

void InitQuilletResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(quillet);
        Q_INIT_RESOURCE(quillet_version);
        return true;
    }();
    Q_UNUSED(registered);
}
