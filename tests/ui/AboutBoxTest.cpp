/*
 * Tests the About box, the About entry in the window's context menu, the application icon and the
 * home-page link, both on a small test window and on the real main window. Version text comes from
 * JSON version tables written into a temporary folder and passed to ResetVersionTextForTesting.
 * SetUp and TearDown call it without a path, so each test starts and ends with the default source.
 * The home-page opener is replaced so clicked URLs are recorded, not opened. Interactive tests
 * register WhenOpen steps for the menu, and inside them for the box, before sending the input that
 * opens the menu; the readings are asserted after that input returns.
 */
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"
#include "ui/AppIcon.h"
#include "ui/CAboutDlg.h"
#include "ui/CQuilletDlg.h"
#include "ui/DialogUnits.h"
#include "ui/HomePage.h"
#include "ui/SystemMenu.h"
#include "ui/VersionText.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <string_view>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// A version table whose first translation is 0x0411/0x04B0; productVersion nullopt leaves the
// value out of the string table.
QByteArray Table(const std::optional<QString>& productVersion)
{
    // FileDescription is always present, so a nullopt version still gives a string table, just
    // without ProductVersion.
    QString strings = QStringLiteral(R"("FileDescription": "Quillet")");
    if (productVersion) {
        QString escaped = *productVersion;
        // Backslashes are doubled before quotes are escaped. In the other order the backslash
        // added for each quote would be doubled as well, and the JSON string would break.
        escaped.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
        strings += QStringLiteral(R"(, "ProductVersion": "%1")").arg(escaped);
    }
    // %1 takes the string entries. "041104b0" is the only string table here, so cases that need
    // another key write the JSON out in full.
    return QStringLiteral(R"({
        "VarFileInfo": { "Translation": [ { "Language": 1041, "CodePage": 1200 } ] },
        "StringFileInfo": { "041104b0": { %1 } }
    })")
        .arg(strings)
        .toUtf8();
}

// Stands in for the main window: a button outside any list, and a list.
class MainWindowStandIn : public QWidget {
public:
    MainWindowStandIn()
    {
        auto* layout = new QVBoxLayout(this);
        m_probe = new QPushButton(QStringLiteral("probe"), this);
        m_probe->setObjectName(QStringLiteral("probe"));
        layout->addWidget(m_probe);
        m_list = new QTableView(this);
        m_list->setModel(new QStandardItemModel(3, 2, m_list));
        layout->addWidget(m_list);
        // The fixed geometry gives the window a known centre for the modality test to place the
        // box against.
        setGeometry(40, 30, 640, 400);
        // m_probeClicks counts only clicks that reach the window; the modality test reads it while
        // the box is open and again after it closes.
        connect(m_probe, &QPushButton::clicked, this, [this] { ++m_probeClicks; });
    }

    QPushButton* m_probe;
    QTableView* m_list;
    int m_probeClicks = 0;
};

class AboutBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The reset happens before and after each test, so a table set by one test cannot leak
        // into the next.
        ResetVersionTextForTesting();
        // Links clicked in the box are recorded in m_opened instead of being opened.
        HomePage::SetOpenerForTesting([this](const QUrl& url) { m_opened.push_back(url); });
    }

    void TearDown() override
    {
        HomePage::SetOpenerForTesting({});
        ResetVersionTextForTesting();
    }

    // This writes through QFile into m_dir and returns the full path, which callers pass straight
    // on. An open failure is non-fatal.
    QString WriteFile(const QString& name, const QByteArray& content)
    {
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        return path;
    }

    // No test ever writes this path, so it serves as a source file that does not exist.
    QString Missing() const { return m_dir.filePath(QStringLiteral("missing.json")); }

    // Sends the main window a click on the probe button the way the window system delivers it,
    // so a window blocked by a modal box does not get it.
    static void ClickProbeThroughWindowSystem(MainWindowStandIn& window)
    {
        // The point is mapped into window coordinates because the click goes to the top-level
        // QWindow, not to the button.
        const QPoint center = window.m_probe->mapTo(&window, window.m_probe->rect().center());
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, center);
    }

    QTemporaryDir m_dir;
    std::vector<QUrl> m_opened;
};

TEST_F(AboutBoxTest, shouldBuildTheVersionTextOnlyWhenTheTableHasATranslation)
{
    const struct {
        const char* name;
        std::optional<QByteArray> table;  // nullopt: no table at all
        QString first;                    // the text of the first call
        // ready tells whether the first text is kept for later calls or read again.
        bool ready;                       // kept: a later call gives the same text without reading
    } cases[] = {
        {"no table", std::nullopt, QString(), false},
        {"not a table", "VS_VERSION_INFO", QString(), false},
        {"no translation list", R"({"StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})", QString(), false},
        {"empty translation list",
         R"({"VarFileInfo": {"Translation": []}, "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})",
         QString(), false},
        {"no value", Table(std::nullopt), QStringLiteral("Ver.:"), true},
        {"value", Table(QStringLiteral("1.0.1.100")), QStringLiteral("Ver.:1.0.1.100"), true},
        {"value with a semicolon", Table(QStringLiteral("1.0;2")), QStringLiteral("Ver.:1.0;2"), true},
        {"strings only under another translation",
         R"({"VarFileInfo": {"Translation": [{"Language": 1033, "CodePage": 1252}]},
             "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}}})",
         QStringLiteral("Ver.:"), true},
        {"first translation chosen",
         R"({"VarFileInfo": {"Translation": [{"Language": 1033, "CodePage": 1252},
                                             {"Language": 1041, "CodePage": 1200}]},
             "StringFileInfo": {"041104b0": {"ProductVersion": "1.0"}, "040904e4": {"ProductVersion": "2.0"}}})",
         QStringLiteral("Ver.:2.0"), true},
        {"value longer than the text can hold", Table(QString(300, u'9')), QStringLiteral("Ver.:") + QString(250, u'9'),
         true},
    };
    const QString path = m_dir.filePath(QStringLiteral("table.json"));
    for (const auto& c : cases) {
        // Removing the file first means the nullopt case reads a missing file, even though an
        // earlier case left one behind.
        QFile::remove(path);
        if (c.table)
            WriteFile(QStringLiteral("table.json"), *c.table);
        // Passing the path also drops any text kept from the previous case, so each case's first
        // call reads its own table.
        ResetVersionTextForTesting(path);
        // Two cases are worth tracing. The 300-digit value is cut to 250 digits after "Ver.:". In
        // "first translation chosen" the result is 2.0 because the strings are looked up under the
        // key of the first listed translation.
        EXPECT_EQ(GetVersionText().toStdString(), c.first.toStdString()) << c.name;

        // With a good table in its place, a kept text stays as it was and an empty one is read again.
        WriteFile(QStringLiteral("table.json"), Table(QStringLiteral("7.7")));
        // An empty first text is not kept, so the second call reads the 7.7 table. In contrast,
        // "no value" gave "Ver.:" and keeps it even though 7.7 is now available.
        const QString second = c.ready ? c.first : QStringLiteral("Ver.:7.7");
        EXPECT_EQ(GetVersionText().toStdString(), second.toStdString()) << c.name << ", second call";
    }
}

TEST_F(AboutBoxTest, shouldReadTheProductVersionFromTheProgramsOwnTable)
{
    EXPECT_EQ(GetVersionText().toStdString(), "Ver.:1.0.1.100");
}

TEST_F(AboutBoxTest, shouldShowTheVersionWithDotsAsHyphensAndSemicolonsAsDots)
{
    const struct {
        const char* name;
        std::optional<QByteArray> table;
        const char* line;
    } cases[] = {
        {"release", Table(QStringLiteral("1.0.1.100")), "Quillet Ver-:1-0-1-100 "},
        {"semicolons", Table(QStringLiteral("1.0;2.3")), "Quillet Ver-:1-0.2-3 "},
        {"only semicolons", Table(QStringLiteral("1;2;3")), "Quillet Ver-:1.2.3 "},
        {"mixed at the edges", Table(QStringLiteral(".;.")), "Quillet Ver-:-.- "},
        {"placeholders kept", Table(QStringLiteral("%1 %2")), "Quillet Ver-:%1 %2 "},
        {"markup shown as text", Table(QStringLiteral("<b>1</b>")), "Quillet Ver-:<b>1</b> "},
        {"no value", Table(std::nullopt), "Quillet Ver-: "},
        {"no table", std::nullopt, "Quillet  "},
    };
    // A fresh box is built for each case, so its label shows the table set just before.
    for (const auto& c : cases) {
        ResetVersionTextForTesting(c.table ? WriteFile(QStringLiteral("table.json"), *c.table) : Missing());
        CAboutDlg about;
        const auto* label = about.findChild<QLabel*>(QStringLiteral("versionLabel"));
        ASSERT_NE(label, nullptr);
        // Dots become hyphens and semicolons become dots, and the new dots are not changed again:
        // 1.0;2.3 gives 1-0.2-3, and the prefix's own dot shows as "Ver-:". The line ends with a
        // space. With no table the version part is empty, which leaves two spaces.
        EXPECT_EQ(label->text().toStdString(), c.line) << c.name;
    }
}

TEST_F(AboutBoxTest, shouldPlaceTheControlsAtTheTemplateRectanglesInDialogUnits)
{
    CAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("バージョン情報 Quillet"));
    EXPECT_EQ(about.font().pointSize(), 9);
    // Template rectangles are in dialog units of this font and are turned into pixels by
    // DialogUnits, so the expected sizes follow the platform's font metrics.
    const DialogUnits units(DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9));
    EXPECT_EQ(about.size(), QSize(units.ToPixelsX(210), units.ToPixelsY(63)));

    const struct {
        const char* name;
        QRect dialogUnits;
    } controls[] = {
        {"iconLabel", {14, 14, 20, 20}},
        {"versionLabel", {42, 14, 156, 8}},
        {"noticeLabel", {42, 26, 114, 8}},
        {"okButton", {150, 42, 50, 14}},
        {"homePageLink", {42, 42, 78, 12}},
    };
    for (const auto& c : controls) {
        const auto* widget = about.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        const QRect& du = c.dialogUnits;
        const QRect expected = units.ToPixels(du.x(), du.y(), du.width(), du.height());
        if (std::string_view(c.name) == "homePageLink") {
            // The link may be wider than its template rectangle when the font needs it, never
            // narrower, and never as far as the OK button.
            EXPECT_EQ(widget->geometry().topLeft(), expected.topLeft());
            EXPECT_EQ(widget->height(), expected.height());
            EXPECT_GE(widget->width(), expected.width());
            // right() is the last pixel column, so the link ends before the column where the OK
            // button starts, at 150 dialog units.
            EXPECT_LT(widget->geometry().right(), units.ToPixelsX(150));
        } else {
            EXPECT_EQ(widget->geometry(), expected) << c.name;
        }
    }
}

TEST_F(AboutBoxTest, shouldShowEveryTextWhole)
{
    CAboutDlg about;
    for (const char* name : {"versionLabel", "noticeLabel", "homePageLink"}) {
        const auto* label = about.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(label, nullptr) << name;
        EXPECT_FALSE(label->text().isEmpty()) << name;
        // sizeHint is the size the label asks for to show its whole text; its width must fit the
        // width the label was given.
        const QSize needed = label->sizeHint();
        EXPECT_LE(needed.width(), label->width()) << name;
        EXPECT_LE(label->fontMetrics().height(), label->height()) << name;
    }
    const auto* icon = about.findChild<QLabel*>(QStringLiteral("iconLabel"));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // The pixmap is measured in device-independent pixels, so a high-DPI pixmap is not judged by
    // its device pixels.
    EXPECT_LE(icon->pixmap().deviceIndependentSize().width(), icon->width());
    EXPECT_LE(icon->pixmap().deviceIndependentSize().height(), icon->height());
}

TEST_F(AboutBoxTest, shouldProvideTheIconAtEverySizeOfTheSet)
{
    const QIcon icon = LoadAppIcon();
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    // The sizes are sorted by width so the comparison does not depend on the order the icon lists
    // them in.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    EXPECT_EQ(sizes, (QList<QSize>{{16, 16}, {24, 24}, {32, 32}, {48, 48}, {256, 256}}));
    for (const QSize& size : sizes) {
        const QImage image = icon.pixmap(size).toImage();
        ASSERT_EQ(image.size(), size);
        // The picture fills its middle and leaves its corners clear.
        EXPECT_GT(qAlpha(image.pixel(size.width() / 2, size.height() / 2)), 0) << size.width();
        // The pixel checked here is the bottom-left corner.
        EXPECT_EQ(qAlpha(image.pixel(0, size.height() - 1)), 0) << size.width();
    }
}

TEST_F(AboutBoxTest, shouldOfferTheAboutEntryAfterASeparatorInTheWindowsContextMenu)
{
    MainWindowStandIn window;
    const SystemMenu* menu = SystemMenu::Install(&window);
    ASSERT_NE(menu, nullptr);
    const QList<QAction*> actions = menu->Menu()->actions();
    // There must be exactly two actions: the separator and the About entry.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_TRUE(actions[0]->isSeparator());
    EXPECT_EQ(actions[1]->text(), QStringLiteral("バージョン情報 Quillet(&A)..."));
}

TEST_F(AboutBoxTest, shouldLeaveTheEntryOutWhenItsStringIsMissingOrEmpty)
{
    const struct {
        const char* name;
        std::optional<QByteArray> strings;
    } cases[] = {
        {"no string table", std::nullopt},
        {"string 101 missing", R"({"102": "other"})"},
        {"string 101 empty", R"({"101": ""})"},
    };
    for (const auto& c : cases) {
        MainWindowStandIn window;
        window.show();
        const QString path = c.strings ? WriteFile(QStringLiteral("strings.json"), *c.strings) : Missing();
        // Install gives nullptr and creates no QMenu when the string table is missing, lacks
        // string 101, or has it empty.
        EXPECT_EQ(SystemMenu::Install(&window, path), nullptr) << c.name;
        EXPECT_TRUE(window.findChildren<QMenu*>().isEmpty()) << c.name;

        // A right-click on the window brings up no menu.
        bool popupSeen = false;
        // The zero-delay timer fires inside any loop a popup would run, records the popup and
        // closes it, so the test cannot block on it.
        QTimer::singleShot(0, qApp, [&popupSeen] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popupSeen = true;
                popup->close();
            }
        });
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), window.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&window, &rightClick);
        // processEvents lets the timer fire even when no popup opened, so it cannot fire later in
        // another case.
        QApplication::processEvents();
        EXPECT_FALSE(popupSeen) << c.name;
    }
}

// How the About box is ended: by its OK button, by Enter (OK is the default button) or by Esc.
enum class CloseBy { OkButton, Enter, Escape };

class AboutBoxOpenedFromTheMenu : public AboutBoxTest, public ::testing::WithParamInterface<CloseBy> {};

TEST_P(AboutBoxOpenedFromTheMenu, shouldRunTheBoxModallyOverTheWindowUntilItIsClosed)
{
    MainWindowStandIn window;
    window.show();
    ASSERT_NE(SystemMenu::Install(&window), nullptr);

    QStringList menuTexts;
    std::optional<QString> line;
    std::optional<QPoint> boxCenter;
    bool parentIsWindow = false;
    int probeClicksWhileOpen = -1;
    QPointer<CAboutDlg> box;

    // When the menu opens, the entry is chosen by its key. While the box is shown, the probe
    // click, the readings and the chosen way of closing all take place.
    WhenOpen<QMenu>([&](QMenu* menu) {
        for (const QAction* action : menu->actions())
            menuTexts << action->text();
        WhenOpen<CAboutDlg>([&](CAboutDlg* about) {
            box = about;
            parentIsWindow = about->parentWidget() == &window;
            line = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
            boxCenter = about->geometry().center();
            // This click comes while the box is modal, so the count read next must still be 0.
            ClickProbeThroughWindowSystem(window);
            probeClicksWhileOpen = window.m_probeClicks;
            switch (GetParam()) {
            case CloseBy::OkButton:
                QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("okButton")), Qt::LeftButton);
                break;
            case CloseBy::Enter:
                QTest::keyClick(about, Qt::Key_Return);
                break;
            case CloseBy::Escape:
                QTest::keyClick(about, Qt::Key_Escape);
                break;
            }
        });
        QTest::keyClick(menu, Qt::Key_A);  // the entry's mnemonic
    });
    // A right-click on the button, outside the list, reaches the window's menu.
    const QPoint onButton = window.m_probe->mapTo(&window, QPoint(3, 3));
    // The press and release go to the QWindow, as a user's right-click arrives. The checks below
    // rely on the menu and the box having come and gone by the time these calls return.
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, onButton);
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, onButton);

    // A separator has an empty text, hence the empty first string.
    EXPECT_EQ(menuTexts, (QStringList{QString(), QStringLiteral("バージョン情報 Quillet(&A)...")}));
    ASSERT_TRUE(line.has_value()) << "the About box did not open";
    EXPECT_EQ(line->toStdString(), "Quillet Ver-:1-0-1-100 ");
    EXPECT_TRUE(parentIsWindow);
    // The box must be centred over the window, within 2 pixels of Manhattan distance to allow for
    // rounding.
    EXPECT_LE((*boxCenter - window.geometry().center()).manhattanLength(), 2);
    EXPECT_EQ(probeClicksWhileOpen, 0) << "the main window took a click while the box was open";
    // A QPointer becomes null when its object is deleted, so the box must be destroyed once
    // closed, not just hidden.
    EXPECT_TRUE(box.isNull()) << "the box outlived its run";

    // Once the box is gone the same click must reach the window, which shows the block was lifted.
    ClickProbeThroughWindowSystem(window);
    EXPECT_EQ(window.m_probeClicks, 1) << "the main window stayed blocked";
}

INSTANTIATE_TEST_SUITE_P(AboutBox, AboutBoxOpenedFromTheMenu,
                         ::testing::Values(CloseBy::OkButton, CloseBy::Enter, CloseBy::Escape),
                         [](const ::testing::TestParamInfo<CloseBy>& info) {
                             switch (info.param) {
                             case CloseBy::OkButton:
                                 return std::string("OkButton");
                             case CloseBy::Enter:
                                 return std::string("Enter");
                             case CloseBy::Escape:
                                 // Escape breaks out to the return below, so every path through
                                 // the lambda returns a name.
                                 break;
                             }
                             return std::string("Escape");
                         });

TEST_F(AboutBoxTest, shouldOpenTheMenuWithTheMenuKey)
{
    MainWindowStandIn window;
    window.show();
    ASSERT_NE(SystemMenu::Install(&window), nullptr);
    // Focus is on the list and the menu-key event goes to its viewport; the window's menu is still
    // expected to open.
    window.m_list->setFocus();

    QMenu* opened = nullptr;
    WhenOpen<QMenu>([&](QMenu* menu) {
        opened = menu;
        menu->close();
    });
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), window.m_list->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(window.m_list->viewport(), &menuKey);
    // The menu that opened must be the window's child named systemMenu.
    EXPECT_EQ(opened, window.findChild<QMenu*>(QStringLiteral("systemMenu")));
}

TEST_F(AboutBoxTest, shouldLeaveARightClickOnTheListToTheList)
{
    MainWindowStandIn window;
    window.show();
    ASSERT_NE(SystemMenu::Install(&window), nullptr);

    bool popupSeen = false;
    QTimer::singleShot(0, qApp, [&popupSeen] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popupSeen = true;
            popup->close();
        }
    });
    // The point is mapped from the list's viewport, so the right-click lands on the list, where
    // the window's menu must not open.
    const QPoint onList = window.m_list->viewport()->mapTo(&window, QPoint(5, 5));
    QTest::mousePress(window.windowHandle(), Qt::RightButton, {}, onList);
    QTest::mouseRelease(window.windowHandle(), Qt::RightButton, {}, onList);
    QApplication::processEvents();
    EXPECT_FALSE(popupSeen);
}

TEST_F(AboutBoxTest, shouldOpenTheHomePageFromTheLinkAndStayOpen)
{
    MainWindowStandIn window;
    window.show();
    // The box gets the window as parent and is run by exec below; the WhenOpen steps run while it
    // is shown.
    CAboutDlg about(&window);

    bool openAfterClick = false;
    WhenOpen<CAboutDlg>([&](CAboutDlg* box) {
        auto* link = box->findChild<QLabel*>(QStringLiteral("homePageLink"));
        // The click lands one average character width in and halfway down, on the link's text
        // rather than on empty label space.
        const QPoint onText(link->fontMetrics().averageCharWidth(), link->height() / 2);
        QTest::mouseClick(link, Qt::LeftButton, {}, onText);
        QApplication::processEvents();
        openAfterClick = box->isVisible();
        // reject ends exec with Rejected, which the last check reads; the click on the link must
        // not have closed the box.
        box->reject();
    });
    about.exec();

    EXPECT_TRUE(openAfterClick);
    // Exactly one URL, equal to HomePage::Url, must reach the opener installed in SetUp.
    ASSERT_EQ(m_opened.size(), 1u);
    EXPECT_EQ(m_opened[0], HomePage::Url());
    EXPECT_EQ(about.result(), QDialog::Rejected);
}

using AboutBoxInTheMainWindow = UiTestFixture;

TEST_F(AboutBoxInTheMainWindow, shouldOpenTheBoxOverTheMainWindowFromItsContextMenu)
{
    ShowWindow();
    std::optional<QString> line;
    bool overMainWindow = false;
    WhenOpen<QMenu>([&](QMenu* menu) {
        WhenOpen<CAboutDlg>([&](CAboutDlg* about) {
            overMainWindow = about->parentWidget() == &Window();
            line = about->findChild<QLabel*>(QStringLiteral("versionLabel"))->text();
            QTest::keyClick(about, Qt::Key_Escape);
        });
        QTest::keyClick(menu, Qt::Key_A);
    });
    // The strip below the pane belongs to the main window itself.
    const QPoint belowThePane(5, Window().height() - 3);
    QTest::mousePress(Window().windowHandle(), Qt::RightButton, {}, belowThePane);
    QTest::mouseRelease(Window().windowHandle(), Qt::RightButton, {}, belowThePane);

    ASSERT_TRUE(line.has_value()) << "the About box did not open";
    EXPECT_EQ(line->toStdString(), "Quillet Ver-:1-0-1-100 ");
    EXPECT_TRUE(overMainWindow);
    // No CAboutDlg child remains on the main window after Esc, so the box is deleted once it is
    // closed.
    EXPECT_TRUE(Window().findChildren<CAboutDlg*>().isEmpty());
}

} // namespace
