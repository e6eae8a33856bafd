/*
 * Holds the process's one AppEnvironment: made empty on first request, destroyed on release, and
 * remade on the next request.
 */
#include "platform/AppEnvironment.h"

#include <memory>

namespace {

std::unique_ptr<AppEnvironment> g_appEnvironment;

}  // namespace

AppEnvironment* GetAppEnvironment()
{
    if (!g_appEnvironment)
        g_appEnvironment = std::make_unique<AppEnvironment>();
    return g_appEnvironment.get();
}

void ReleaseAppEnvironment()
{
    g_appEnvironment.reset();
}
