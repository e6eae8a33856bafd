#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"

#include "messages/DisplayName.h"
#include "messages/RecordStateText.h"
#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/ChecksumTableModel.h"

#include <QCoreApplication>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <iterator>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class ListDisplayTest : public UiTestFixture {
protected:
    // Rests the pointer on the row's path cell, as the window system moves it, and returns the
    // tooltip that shows as it is given to the tooltip (rich text).
    QString ToolTipSourceOfRow(int row)
    {
        CMD5MFCListCtrl& list = ListControl();
        const QRect cell = list.visualRect(list.model()->index(row, ChecksumTableModel::PathColumn));
        const QPoint at = list.viewport()->mapTo(&Window(), cell.center());
        QTest::mouseMove(Window().windowHandle(), at - QPoint(1, 0));
        QTest::mouseMove(Window().windowHandle(), at);
        EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 10000));
        const QString text = QToolTip::text();
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 10000));
        return text;
    }

    // The text that the tooltip of the row reads as.
    QString ToolTipOfRow(int row)
    {
        QTextDocument shown;
        shown.setHtml(ToolTipSourceOfRow(row));
        return shown.toPlainText();
    }
};

TEST_F(ListDisplayTest, shouldShowTheWholePathInATooltip)
{
    const QString name = QString(80, u'長') + QStringLiteral(".txt");
    const QString path = MakeFile(name, "a");
    AddToList({path});
    ShowWindow();

    // The whole path, then what the last read found.
    const QString tip = ToolTipOfRow(0);
    EXPECT_EQ(tip, path + QStringLiteral("\n\n") + RecordStateToolTip(List().GetAt(0)));
    EXPECT_EQ(ListControl().textElideMode(), Qt::ElideMiddle);
}

struct PaletteCase {
    const char* name;
    QColor base;
    QColor text;
    QColor link;
};

// The runs of pixels of exactly the colour on the lowest line of the rectangle that has any.
int RunsOnLowestLine(const QImage& image, const QRect& rect, const QColor& colour)
{
    for (int y = rect.bottom(); y >= rect.top(); --y) {
        int runs = 0;
        bool inRun = false;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const bool hit = image.pixelColor(x, y).rgb() == colour.rgb();
            runs += hit && !inRun ? 1 : 0;
            inRun = hit;
        }
        if (runs > 0)
            return runs;
    }
    return 0;
}

// A pipe that tells whether anything opened it for reading: a writer waits for a reader on a
// thread of its own, and lets it go at once (the reader sees the end of the data).
class WatchedPipe {
public:
    explicit WatchedPipe(const QString& path) : m_path(QFile::encodeName(path))
    {
        EXPECT_EQ(::mkfifo(m_path.constData(), 0600), 0);
        m_writer = std::jthread([this] {
            const int fd = ::open(m_path.constData(), O_WRONLY | O_CLOEXEC);
            if (!m_releasing.load())
                m_opened.store(true);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~WatchedPipe() { Release(); }
    WatchedPipe(const WatchedPipe&) = delete;
    WatchedPipe& operator=(const WatchedPipe&) = delete;

    // Whether anyone but this object opened the pipe before now.
    [[nodiscard]] bool WasOpened()
    {
        Release();
        return m_opened.load();
    }

private:
    void Release()
    {
        if (!m_writer.joinable())
            return;
        m_releasing.store(true);
        const int fd = ::open(m_path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        m_writer.join();
        if (fd >= 0)
            ::close(fd);
    }

    QByteArray m_path;
    std::atomic<bool> m_releasing{false};
    std::atomic<bool> m_opened{false};
    std::jthread m_writer;
};

// A name that looks like markup is a name: the tooltip shows it as it is and loads nothing it names
// (an image read from a pipe would hold the window's thread for good, one read from /dev/zero would
// fill the memory).
TEST_F(ListDisplayTest, shouldShowANameThatLooksLikeMarkupAsItIsAndLoadNothing)
{
    const QString pipe = PathIn(QStringLiteral("pipe"));
    WatchedPipe watched(pipe);
    // A file name holds no '/', but folders make up the path that the "src" names: the pipe.
    const QString imageFolder = MakeDirectory(QStringLiteral("<img src=\"") + m_dir.path());
    const QString image = MakeFile(imageFolder.mid(m_dir.path().size() + 1) + QStringLiteral("/pipe\">"), "a");
    ASSERT_EQ(image, m_dir.path() + QStringLiteral("/<img src=\"") + pipe + QStringLiteral("\">"));
    const QString bold = MakeFile(QStringLiteral("<b><font color=red size=7>big"), "a");
    const QString entity = MakeFile(QStringLiteral("&lt;tag&gt; &amp; <br> line"), "a");
    AddToList({image, bold, entity});
    ShowWindow();

    EXPECT_EQ(ToolTipOfRow(0), image + QStringLiteral("\n\n") + RecordStateToolTip(List().GetAt(0)));
    EXPECT_EQ(ToolTipOfRow(1), bold + QStringLiteral("\n\n") + RecordStateToolTip(List().GetAt(1)));
    EXPECT_EQ(ToolTipOfRow(2), entity + QStringLiteral("\n\n") + RecordStateToolTip(List().GetAt(2)));
    EXPECT_FALSE(ToolTipSourceOfRow(0).contains(QStringLiteral("<img"))) << ToolTipSourceOfRow(0).toStdString();
    EXPECT_FALSE(watched.WasOpened());
    // The cells show the names as they are.
    EXPECT_EQ(RowPaths(), (QStringList{image, bold, entity}));
}

struct HostileNameCase {
    const char* name;
    QString fileName;
    QString shown;  // as the cell and the tooltip's first line show it
    int escapes;    // each drawn apart in the link colour
    bool rawBytes;  // the tooltip explains "\xNN"
};

// Names that would reorder, hide or forge text are shown through the real delegate and tooltip with
// every such character visible, each escape marked, and the name still as it is in the list.
TEST_F(ListDisplayTest, shouldShowWhatAHostileNameHidesInTheCellAndTheTooltip)
{
    const HostileNameCase cases[] = {
        {"rightToLeftOverride", QStringLiteral("\u202Egpj.exe"), QStringLiteral("\\u202Egpj.exe"), 1, false},
        {"lookAlike", QStringLiteral("a.iso\u200B"), QStringLiteral("a.iso\\u200B"), 1, false},
        {"forgedLine", QStringLiteral("report.iso\u2028MD5:ffff"), QStringLiteral("report.iso\\u2028MD5:ffff"), 1,
         false},
        {"isolatesAndMarks", QStringLiteral("\u2067x\u2069\u200F\u061C"),
         QStringLiteral("\\u2067x\\u2069\\u200F\\u061C"), 4, false},
        {"controlAndByte", DecodeFileName("\x1B[1m\xFF"), QStringLiteral("\\u001B[1m\\xFF"), 2, true},
    };
    QStringList paths;
    for (const HostileNameCase& c : cases)
        paths << MakeFile(c.fileName, "a");
    AddToList(paths);
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();
    list.clearSelection();
    QPalette palette = list.palette();
    const QColor link(255, 0, 0);
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
        palette.setColor(group, QPalette::Link, link);
    }
    list.setPalette(palette);
    const QImage image = list.viewport()->grab().toImage();
    const qreal ratio = list.devicePixelRatioF();

    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        const HostileNameCase& c = cases[row];
        const QString shownPath = m_dir.path() + u'/' + c.shown;
        EXPECT_EQ(RowPaths().value(row), shownPath) << c.name;
        // The list keeps the name as it is.
        EXPECT_EQ(List().GetAt(row).GetPath(), paths[row]) << c.name;
        const QRect rect = list.visualRect(list.model()->index(row, ChecksumTableModel::PathColumn));
        const QRect cell((QPointF(rect.topLeft()) * ratio).toPoint(), (QSizeF(rect.size()) * ratio).toSize());
        EXPECT_EQ(RunsOnLowestLine(image, cell, link), c.escapes) << c.name;

        const QString tip = ToolTipOfRow(row);
        EXPECT_TRUE(tip.startsWith(shownPath + u'\n')) << c.name << ": " << tip.toStdString();
        EXPECT_EQ(tip.contains(QStringLiteral("\\xNN")), c.rawBytes) << c.name;
        EXPECT_EQ(tip.contains(QStringLiteral("\\uNNNN")), c.escapes > (c.rawBytes ? 1 : 0)) << c.name;
        // Nothing of the name is left that changes how the tooltip reads.
        for (const QChar character : tip) {
            EXPECT_NE(character.category(), QChar::Other_Format) << c.name;
            EXPECT_TRUE(character == u'\n' || character.category() != QChar::Other_Control) << c.name;
        }
    }
}

TEST_F(ListDisplayTest, shouldExplainTheEscapesAndGiveTheBytesOfANameThatIsNotUtf8)
{
    const QByteArray bytes = QFile::encodeName(m_dir.path()) + "/\x83\x65\x83X.txt";
    WriteFile(DecodeFileName(bytes), "a");
    AddToList({DecodeFileName(bytes)});
    ShowWindow();

    const QString tip = ToolTipOfRow(0);

    EXPECT_TRUE(
        tip.startsWith(QString::fromUtf8(QFile::encodeName(m_dir.path())) + QStringLiteral("/\\x83e\\x83X.txt\n")))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains(QStringLiteral("\\xNN"))) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith(QStringLiteral("83 65 83 58 2e 74 78 74\n\n") + RecordStateToolTip(List().GetAt(0))))
        << tip.toStdString();
}

TEST_F(ListDisplayTest, shouldSetEachEscapedByteApartInThePalettesLinkColour)
{
    const QByteArray folder = QFile::encodeName(m_dir.path());
    // "\x83e\x83\x84X.txt": three bytes, two of them side by side.
    const QString raw = DecodeFileName(folder + "/\x83\x65\x83\x84X.txt");
    WriteFile(raw, "a");
    // The same characters, typed: nothing in them is a byte.
    const QString typed = MakeFile(QStringLiteral("\\x83e\\x83\\x84X.txt"), "a");
    // A path cut in the middle, whose name is still shown.
    const QString deep = MakeDirectory(QString(200, u'd'));
    const QString cut = DecodeFileName(QFile::encodeName(deep) + "/\x83\x65.txt");
    WriteFile(cut, "a");
    AddToList({raw, typed, cut});
    ShowWindow();
    CMD5MFCListCtrl& list = ListControl();
    list.clearSelection();
    // The cell in the grabbed image's pixels.
    const auto cell = [&list](int row) {
        const QRect rect = list.visualRect(list.model()->index(row, ChecksumTableModel::PathColumn));
        const qreal ratio = list.devicePixelRatioF();
        return QRect((QPointF(rect.topLeft()) * ratio).toPoint(), (QSizeF(rect.size()) * ratio).toSize());
    };

    const PaletteCase cases[] = {
        {"light", Qt::white, Qt::black, QColor(255, 0, 0)},
        {"dark", QColor(20, 20, 20), QColor(230, 230, 230), QColor(0, 255, 255)},
    };
    for (const PaletteCase& c : cases) {
        QPalette palette = list.palette();
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Base, c.base);
            palette.setColor(group, QPalette::Text, c.text);
            palette.setColor(group, QPalette::Link, c.link);
        }
        list.setPalette(palette);
        const QImage image = list.viewport()->grab().toImage();

        EXPECT_EQ(RunsOnLowestLine(image, cell(0), c.link), 3) << c.name;
        EXPECT_EQ(RunsOnLowestLine(image, cell(1), c.link), 0) << c.name;
        EXPECT_EQ(RunsOnLowestLine(image, cell(2), c.link), 1) << c.name;
    }
    // The text itself is kept as it is.
    EXPECT_EQ(RowPaths().value(0), DisplayFileName(raw));
}

TEST_F(ListDisplayTest, shouldShowAHorizontalScrollBarOnlyWhenThereAreRows)
{
    ShowWindow();
    EXPECT_FALSE(ListControl().horizontalScrollBar()->isVisible());

    MakeThreeFiles();
    AddToList({m_a});
    Pane().RebuildListView();
    QCoreApplication::processEvents();

    const int columns = ListControl().horizontalHeader()->length();
    EXPECT_EQ(ListControl().horizontalScrollBar()->isVisible(), columns > ListControl().viewport()->width());
}

}  // namespace
