#include "tests/ui/UiTestFixture.h"

#include "ui/WindowPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

struct PlacementCase {
    const char* name;
    QSize client;
    QMargins frame;
    QRect available;
    QRect expectedClient;
};

TEST(WindowPlacement, shouldCentreTheFramedWindowWhollyInsideTheAvailableArea)
{
    const QMargins titleBar(4, 30, 4, 4);
    const PlacementCase cases[] = {
        {"fits", QSize(600, 400), QMargins(), QRect(0, 0, 1000, 800), QRect(200, 200, 600, 400)},
        {"fitsWithFrame", QSize(600, 400), titleBar, QRect(0, 0, 1000, 800), QRect(200, 213, 600, 400)},
        {"secondScreen", QSize(600, 400), QMargins(), QRect(1920, 0, 1000, 800), QRect(2120, 200, 600, 400)},
        {"panelAtTheTop", QSize(600, 400), titleBar, QRect(0, 40, 1000, 760), QRect(200, 233, 600, 400)},
        // A window as tall as a 1920x1080 screen at scale 2 (960x540 in its own pixels) with a panel:
        // the title bar stays on the screen, the client area shrinks to what is left.
        {"tallerThanTheScreen", QSize(675, 600), titleBar, QRect(0, 27, 960, 513), QRect(142, 57, 675, 479)},
        {"widerThanTheScreen", QSize(1200, 300), titleBar, QRect(0, 0, 960, 540), QRect(4, 133, 952, 300)},
    };
    for (const PlacementCase& c : cases) {
        const WindowPlacement placement = WindowPlacement::Centred(c.client, c.frame, c.available);
        EXPECT_EQ(placement.client, c.expectedClient)
            << c.name << ": " << placement.client.x() << "," << placement.client.y() << " " << placement.client.width()
            << "x" << placement.client.height();
        EXPECT_EQ(placement.outer, placement.client.marginsAdded(c.frame)) << c.name;
        EXPECT_TRUE(c.available.contains(placement.outer)) << c.name;
    }
}

class WindowPlacementOnScreen : public UiTestFixture {};

TEST_F(WindowPlacementOnScreen, shouldOpenTheMainWindowWhollyOnThePointersScreenAndCentred)
{
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    // Wherever the window was left by an earlier run of the dialog, it opens in the middle.
    Window().move(screen->availableGeometry().topLeft() - QPoint(300, 300));

    ShowWindow();

    const QRect available = screen->availableGeometry();
    const QRect frame = Window().frameGeometry();
    EXPECT_TRUE(available.contains(frame))
        << frame.x() << "," << frame.y() << " " << frame.width() << "x" << frame.height() << " on " << available.width()
        << "x" << available.height();
    EXPECT_EQ(Window().screen(), screen);
    // Centred, but for the title bar assumed before the window system tells the frame.
    const int titleBar = Window().style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &Window()) + 8;
    EXPECT_LE(std::abs(frame.center().x() - available.center().x()), titleBar);
    EXPECT_LE(std::abs(frame.center().y() - available.center().y()), titleBar);
}

// On a screen smaller than the window's classic size (1366x768 at twice the scale), every control
// is still wholly inside the window, and none covers another.
TEST_F(WindowPlacementOnScreen, shouldKeepEveryControlInsideTheWindowAndApart)
{
    ShowWindow();

    QList<QWidget*> controls = {Window().findChild<QWidget*>(QStringLiteral("homePageLink")),
                                Window().findChild<QWidget*>(QStringLiteral("filterField")), &ListControl(),
                                Window().findChild<QWidget*>(QStringLiteral("statusLine"))};
    for (QPushButton* button : Pane().findChildren<QPushButton*>(Qt::FindDirectChildrenOnly))
        controls.push_back(button);
    ASSERT_FALSE(controls.contains(nullptr));
    const QRect client = Window().rect();
    for (qsizetype i = 0; i < controls.size(); ++i) {
        const QRect place(controls[i]->mapTo(&Window(), QPoint(0, 0)), controls[i]->size());
        EXPECT_TRUE(client.contains(place))
            << controls[i]->objectName().toStdString() << " at " << place.x() << "," << place.y() << " "
            << place.width() << "x" << place.height() << " in " << client.width() << "x" << client.height();
        for (qsizetype j = 0; j < i; ++j) {
            const QRect other(controls[j]->mapTo(&Window(), QPoint(0, 0)), controls[j]->size());
            EXPECT_FALSE(place.intersects(other))
                << controls[i]->objectName().toStdString() << " covers " << controls[j]->objectName().toStdString();
        }
    }
    EXPECT_GE(ListControl().height(), 100) << "no room left for rows";
}

}  // namespace
