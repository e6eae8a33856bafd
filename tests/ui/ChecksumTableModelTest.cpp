/*
 * Checks ChecksumTableModel as a read-only Qt item model over a ChecksumList. Reload copies the
 * list's records into rows, and each row gives four texts (path, modified time, checksum and
 * calculated time) through both data() and Text(). QAbstractItemModelTester in fatal mode watches
 * the model's signals as row counts change between reloads. Column titles, widths and the initial
 * sort order are compared with the shared kExpectedColumns table.
 */
#include "tests/ui/ExpectedColumns.h"
#include "tests/ui/UiTestFixture.h"

#include "store/ChecksumList.h"
#include "store/FormatItemTime.h"
#include "ui/ChecksumTableModel.h"

#include <QAbstractItemModelTester>

#include <iterator>

namespace {

class ChecksumTableModelTest : public UiTestFixture {};

// Goes from empty to three rows and then down to two. The duplicate m_a still gets a row of its
// own, and any inconsistent model signal along the way aborts the test through the tester.
TEST_F(ChecksumTableModelTest, shouldStayConsistentThroughReloads)
{
    ChecksumTableModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    MakeThreeFiles();

    model.Reload(List());
    EXPECT_EQ(model.rowCount(), 0);
    AddToList({m_a, m_b, m_a});
    model.Reload(List());
    EXPECT_EQ(model.rowCount(), 3);
    List().RemoveAt(0);
    model.Reload(List());
    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.columnCount(), 4);
}

TEST_F(ChecksumTableModelTest, shouldShowEachRecordsFourTexts)
{
    const QString a = MakeFile(QStringLiteral("a.txt"), "abc");
    AddToList({a});
    ChecksumTableModel model;
    model.Reload(List());
    const ChecksumItem& record = List().GetAt(0);

    // Both times come from FormatItemTime applied to the record's own times, so the expectation
    // does not depend on when the file was read. The checksum is the fixed one for the three bytes
    // written.
    const QString expected[] = {a, FormatItemTime(record.GetModifiedTime()),
                                QStringLiteral("900150983cd24fb0d6963f7d28e17f72"),
                                FormatItemTime(record.GetCalculatedTime())};
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(model.index(0, column).data(Qt::DisplayRole).toString(), expected[column]) << column;
        EXPECT_EQ(model.Text(0, column), expected[column]) << column;
    }
    // Rows can be selected, but they can be neither edited nor dragged.
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    EXPECT_FALSE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsDragEnabled));
    EXPECT_TRUE(model.flags(model.index(0, 0)).testFlag(Qt::ItemIsSelectable));
}

// A record kept with its path alone, as start-up keeps a file it could not read, has no times.
TEST_F(ChecksumTableModelTest, shouldLeaveTheTimesOfARecordWithoutChecksumEmpty)
{
    const QString folder = MakeDirectory(QStringLiteral("folder"));
    // The ini file names one item by FILEPATH only, with no checksum or times, and LoadSettings
    // builds the record from it.
    ChecksumList list(MakeFile(QStringLiteral("Quillet.ini"),
                               "[SYSTEM]\r\nITEMCOUNT=1\r\n[ITEM0]\r\nFILEPATH=" + folder.toUtf8() + "\r\n"));
    list.LoadSettings();
    ChecksumTableModel model;
    model.Reload(list);

    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.index(0, ChecksumTableModel::PathColumn).data().toString(), folder);
    for (const int column :
         {ChecksumTableModel::ModifiedColumn, ChecksumTableModel::ChecksumColumn, ChecksumTableModel::CalculatedColumn})
        EXPECT_EQ(model.index(0, column).data().toString(), QString()) << column;
}

// The rows say what the user saw until the next reload, even after the list has changed.
TEST_F(ChecksumTableModelTest, shouldKeepShowingTheRecordsOfTheLastReload)
{
    MakeThreeFiles();
    AddToList({m_a, m_b});
    ChecksumTableModel model;
    model.Reload(List());

    List().RemoveAt(0);

    EXPECT_EQ(model.rowCount(), 2);
    EXPECT_EQ(model.Text(0, ChecksumTableModel::PathColumn), m_a);
    EXPECT_EQ(model.Text(1, ChecksumTableModel::PathColumn), m_b);
    // A row past the end yields an empty text rather than failing.
    EXPECT_EQ(model.Text(2, ChecksumTableModel::PathColumn), QString());
}

TEST_F(ChecksumTableModelTest, shouldTitleTheColumnsAndMarkThemAscendingFirst)
{
    ChecksumTableModel model;
    // The column count must match the expected table before the table is indexed by column.
    ASSERT_EQ(model.columnCount(), static_cast<int>(std::size(kExpectedColumns)));
    for (int column = 0; column < model.columnCount(); ++column) {
        EXPECT_EQ(model.headerData(column, Qt::Horizontal).toString(), kExpectedColumns[column].title);
        EXPECT_EQ(ChecksumTableModel::ColumnWidth(column), kExpectedColumns[column].width);
        EXPECT_EQ(model.headerData(column, Qt::Horizontal, Qt::InitialSortOrderRole).value<Qt::SortOrder>(),
                  Qt::AscendingOrder);
    }
    // There is no vertical header data, so rows carry no titles of their own.
    EXPECT_FALSE(model.headerData(0, Qt::Vertical).isValid());
}

}  // namespace
