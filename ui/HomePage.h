#pragma once

#include <QUrl>

#include <functional>

// The maker's home page, which the main window's link and the About box's link open.
class HomePage {
public:
    // "https://" + the host set for the build + "/toppage/".
    [[nodiscard]] static QUrl Url();
    // Opens the page in the desktop's browser. A failed launch is silent: the program has nothing
    // to offer in its place.
    static void Open();

    // Tests only: Open() hands the address to the opener instead of launching a browser. An empty
    // function restores the browser.
    static void SetOpenerForTesting(std::function<void(const QUrl&)> opener);
};
