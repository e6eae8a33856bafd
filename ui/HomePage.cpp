/*
 * Builds the home page address from a host fixed at build time and opens it through the desktop,
 * or through an opener that tests replace.
 */
#include "ui/HomePage.h"

#include <QDesktopServices>

#include <utility>

namespace {

std::function<void(const QUrl&)>& Opener()
{
    static std::function<void(const QUrl&)> opener;
    return opener;
}

}  // namespace

QUrl HomePage::Url()
{
    return QUrl(QStringLiteral("https://") + QStringLiteral(QUILLET_HOMEPAGE_HOST) + QStringLiteral("/toppage/"));
}

void HomePage::Open()
{
    const QUrl url = Url();
    // A non-empty test opener takes the browser's place; an empty one falls through to the
    // desktop.
    if (const std::function<void(const QUrl&)>& opener = Opener()) {
        opener(url);
        return;
    }
    static_cast<void>(QDesktopServices::openUrl(url));
}

void HomePage::SetOpenerForTesting(std::function<void(const QUrl&)> opener)
{
    Opener() = std::move(opener);
}
