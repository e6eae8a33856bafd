// What the window shows of each file against what was seen of it before: a mark and a tooltip per
// row, the values seen last (greyed) for a file that is not found, one message after a read that
// found changed or missing files, the removal of the rows not found, and a row not found that
// survives restarts until its file is back.

#include "tests/support/TestFiles.h"
#include "tests/ui/UiTestFixture.h"
#include "tests/ui/WhenOpen.h"

#include "messages/RecordStateText.h"
#include "store/ChecksumList.h"
#include "store/FormatItemTime.h"
#include "ui/CMD5MFCListCtrl.h"
#include "ui/ChangeReport.h"
#include "ui/ChecksumTableModel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QMessageBox>
#include <QStyle>
#include <QTest>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A tooltip as it shows: the model gives it as rich text in which every outside text is escaped.
QString PlainText(const QString& richText)
{
    QTextDocument shown;
    shown.setHtml(richText);
    return shown.toPlainText();
}

class RecordStateMarksTest : public UiTestFixture {
protected:
    [[nodiscard]] QVariant Data(int row, int column, int role)
    {
        return ListControl().model()->index(row, column).data(role);
    }

    // The mark's picture, for comparing with the style's icons.
    [[nodiscard]] QImage Mark(int row)
    {
        const QVariant icon = Data(row, ChecksumTableModel::PathColumn, Qt::DecorationRole);
        return icon.canConvert<QIcon>() ? icon.value<QIcon>().pixmap(16).toImage() : QImage();
    }
    static QImage StyleIcon(QStyle::StandardPixmap pixmap)
    {
        return QApplication::style()->standardIcon(pixmap).pixmap(16).toImage();
    }

    // The window closes and the list is saved, as the exit does; then a new run loads and reads it.
    void Restart()
    {
        m_window.reset();
        ASSERT_FALSE(List().SaveUnlessHeldElsewhere().has_value());
        LoadList();
        m_window = std::make_unique<CQuilletDlg>(List());
    }

    // New bytes of the same length with the last-write time put back to the nanosecond.
    static void ChangeQuietly(const QString& path)
    {
        struct stat status {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
        QByteArray bytes = ReadFile(path);
        bytes[0] = static_cast<char>(bytes[0] ^ 0x20);
        WriteFile(path, bytes);
        const timespec times[2] = {status.st_mtim, status.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    }

    // Lists same, edited, quiet and gone, saves; then changes all but the first while the program is
    // closed and starts it again.
    void ListFourAndChangeThemBetweenRuns()
    {
        m_same = MakeFile(QStringLiteral("same.txt"), "same");
        m_edited = MakeFile(QStringLiteral("edited.txt"), "edited");
        m_quiet = MakeFile(QStringLiteral("quiet.txt"), "quiet");
        m_gone = MakeFile(QStringLiteral("gone.txt"), "gone");
        AddToList({m_same, m_edited, m_quiet, m_gone});
        ASSERT_NO_FATAL_FAILURE(Restart());
        // What this run saw, and its save keeps, is what the next run compares with.
        for (int i = 0; i < List().GetCount(); ++i)
            m_firstChecksums << List().GetAt(i).GetChecksumText();
        m_goneSeen = List().GetAt(3).GetLastSeen();
        m_messages.clear();
        WriteFile(m_edited, "edited and longer");
        ASSERT_NO_FATAL_FAILURE(ChangeQuietly(m_quiet));
        ASSERT_TRUE(QFile::remove(m_gone));
        ASSERT_NO_FATAL_FAILURE(Restart());
    }

    QString m_same;
    QString m_edited;
    QString m_quiet;
    QString m_gone;
    QStringList m_firstChecksums;
    std::optional<SeenChecksum> m_goneSeen;
};

TEST_F(RecordStateMarksTest, shouldMarkEachRowWithWhatItsFileWasFound)
{
    ListFourAndChangeThemBetweenRuns();
    const QString added = MakeFile(QStringLiteral("added.txt"), "added");
    AddToList({added});
    ShowWindow();

    ASSERT_EQ(RowPaths(), QStringList({m_same, m_edited, m_quiet, m_gone, added}));
    EXPECT_TRUE(Mark(0).isNull()) << "an unchanged file has no mark";
    EXPECT_EQ(Mark(1), StyleIcon(QStyle::SP_MessageBoxWarning));
    EXPECT_EQ(Mark(2), StyleIcon(QStyle::SP_MessageBoxCritical));
    EXPECT_EQ(Mark(3), StyleIcon(QStyle::SP_MessageBoxQuestion));
    EXPECT_EQ(Mark(4), StyleIcon(QStyle::SP_MessageBoxInformation));
    for (int row = 0; row < 5; ++row) {
        for (int column = 1; column < ChecksumTableModel::ColumnCount; ++column)
            EXPECT_FALSE(Data(row, column, Qt::DecorationRole).isValid()) << row << ' ' << column;
    }

    const RecordState states[] = {RecordState::Unchanged, RecordState::Changed, RecordState::ChangedWithoutWrite,
                                  RecordState::NotFound, RecordState::New};
    for (int row = 0; row < 5; ++row) {
        for (int column = 0; column < ChecksumTableModel::ColumnCount; ++column) {
            const QString tip = PlainText(Data(row, column, Qt::ToolTipRole).toString());
            EXPECT_TRUE(tip.contains(RecordStateName(states[row]))) << row << ' ' << column << tip.toStdString();
            if (row < 4) {
                // What it was compared with: the checksum of the first run, when it was computed.
                EXPECT_TRUE(tip.contains(QStringLiteral("前回のチェックサム: ") + m_firstChecksums[row])) << row;
                EXPECT_TRUE(tip.contains(QStringLiteral("前回の計算日時: "))) << row;
                EXPECT_TRUE(tip.contains(QStringLiteral("前回の更新日時: "))) << row;
            }
            EXPECT_EQ(tip.contains(QStringLiteral("現在の更新日時: ")), row != 3) << row << ' ' << column;
        }
    }
    EXPECT_TRUE(PlainText(Data(0, ChecksumTableModel::PathColumn, Qt::ToolTipRole).toString()).startsWith(m_same));

    // The file not found shows what was seen of it last, greyed; its path stays as it was.
    ASSERT_TRUE(m_goneSeen.has_value());
    const QBrush grey = QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
    EXPECT_EQ(Data(3, ChecksumTableModel::ModifiedColumn, Qt::DisplayRole).toString(),
              FormatItemTime(m_goneSeen->m_modifiedTime));
    EXPECT_EQ(Data(3, ChecksumTableModel::ChecksumColumn, Qt::DisplayRole).toString(), m_firstChecksums[3]);
    EXPECT_EQ(Data(3, ChecksumTableModel::CalculatedColumn, Qt::DisplayRole).toString(),
              FormatItemTime(m_goneSeen->m_calculatedTime));
    for (int column = 1; column < ChecksumTableModel::ColumnCount; ++column)
        EXPECT_EQ(Data(3, column, Qt::ForegroundRole).value<QBrush>(), grey) << column;
    EXPECT_FALSE(Data(3, ChecksumTableModel::PathColumn, Qt::ForegroundRole).isValid());
    for (const int row : {0, 1, 2, 4}) {
        for (int column = 0; column < ChecksumTableModel::ColumnCount; ++column)
            EXPECT_FALSE(Data(row, column, Qt::ForegroundRole).isValid()) << row << ' ' << column;
    }

    // The next read compares with this one: only what is still missing keeps its mark.
    ClickButton("recalculateButton");
    for (const int row : {0, 1, 2, 4})
        EXPECT_TRUE(Mark(row).isNull()) << row;
    EXPECT_EQ(Mark(3), StyleIcon(QStyle::SP_MessageBoxQuestion));
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text.section(u'\n', 0, 0), QStringLiteral("見つからないファイル: 1 件"));
}

// What start-up says after its read (ReportChanges, as start-up calls it): the counts first, the
// files below, the changes without a recorded write before the other changes and the files missing.
TEST_F(RecordStateMarksTest, shouldTellWhatTheStartupReadFoundInOneMessage)
{
    ListFourAndChangeThemBetweenRuns();

    ReportChanges(List());

    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].icon, QMessageBox::Warning);
    EXPECT_TRUE(m_messages[0].text.startsWith(
        QStringLiteral("前回の読み取りから内容が変わったファイル: 2 件 (うち更新日時もサイズも前回と同じもの: 1 件)\n"
                       "見つからないファイル: 1 件\n\n")))
        << m_messages[0].text.toStdString();
    const QString details = m_messages[0].details;
    EXPECT_FALSE(details.contains(m_same));
    ASSERT_TRUE(details.contains(m_quiet) && details.contains(m_edited) && details.contains(m_gone))
        << details.toStdString();
    EXPECT_LT(details.indexOf(m_quiet), details.indexOf(m_edited));
    EXPECT_LT(details.indexOf(m_edited), details.indexOf(m_gone));

    // A run that finds every file as it was, or new, says nothing.
    m_messages.clear();
    List().RemoveAt(3);
    ASSERT_NO_FATAL_FAILURE(Restart());
    AddToList({MakeFile(QStringLiteral("added.txt"), "added")});
    ReportChanges(List());
    EXPECT_EQ(m_messages.size(), 0U);
}

TEST_F(RecordStateMarksTest, shouldRemoveTheRowsNotFoundAfterOneConfirmation)
{
    MakeThreeFiles();
    AddToList({m_a, m_b, m_c});
    ShowWindow();
    ChooseFromContextMenu("removeNotFoundAction");
    ASSERT_EQ(m_messages.size(), 1U);
    EXPECT_EQ(m_messages[0].text, QStringLiteral("見つからない行はありません。"));
    EXPECT_EQ(RowPaths(), QStringList({m_a, m_b, m_c}));
    ASSERT_TRUE(QFile::remove(m_a));
    ASSERT_TRUE(QFile::remove(m_c));
    ClickButton("recalculateButton");
    m_messages.clear();

    // The question names the count; No keeps every row, Yes removes the two.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString asked;
        ChooseFromContextMenu("removeNotFoundAction", [&] {
            WhenOpen<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                ASSERT_NE(box->button(answer), nullptr);
                // The buttons' mnemonics: Y for Yes, N for No.
                KeyThroughWindow(*box, answer == QMessageBox::Yes ? Qt::Key_Y : Qt::Key_N);
            });
        });
        EXPECT_EQ(asked, QStringLiteral("見つからないファイルの行 2 件を一覧から削除しますか？"));
        if (answer == QMessageBox::No) {
            EXPECT_EQ(RowPaths(), QStringList({m_a, m_b, m_c}));
        }
    }

    EXPECT_EQ(RowPaths(), QStringList({m_b}));
    EXPECT_EQ(RecordPaths(), QStringList({m_b}));
    EXPECT_TRUE(m_messages.empty());
}

// A disk that is not mounted for a few runs: its rows stay, are saved, and show what was seen last,
// until the disk is back and 「再計算」 reads them.
TEST_F(RecordStateMarksTest, shouldKeepARowNotFoundThroughRestartsUntilItsFileIsBack)
{
    MakeDirectory(QStringLiteral("disk"));
    const QString a = MakeFile(QStringLiteral("disk/a.txt"), "alpha");
    const QString b = MakeFile(QStringLiteral("disk/b.txt"), "bravo");
    AddToList({a, b});
    const QStringList checksums = {List().GetAt(0).GetChecksumText(), List().GetAt(1).GetChecksumText()};
    ASSERT_NO_FATAL_FAILURE(Restart());
    ASSERT_TRUE(QDir(m_dir.path()).rename(QStringLiteral("disk"), QStringLiteral("unmounted")));

    for (int run = 0; run < 2; ++run) {
        ASSERT_NO_FATAL_FAILURE(Restart());
        ShowWindow();
        ASSERT_EQ(RowPaths(), QStringList({a, b})) << run;
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(Mark(row), StyleIcon(QStyle::SP_MessageBoxQuestion)) << run << ' ' << row;
            EXPECT_EQ(Data(row, ChecksumTableModel::ChecksumColumn, Qt::DisplayRole).toString(), checksums[row])
                << run << ' ' << row;
        }
        const QByteArray saved = ReadFile(PathIn(QStringLiteral("Quillet.ini")));
        EXPECT_TRUE(saved.contains("ITEMCOUNT=2\r\n")) << saved.toStdString();
        EXPECT_TRUE(saved.contains("FILEPATH=" + QFile::encodeName(b) + "\r\nLASTSEEN=" + checksums[1].toLatin1()))
            << saved.toStdString();
    }

    ASSERT_TRUE(QDir(m_dir.path()).rename(QStringLiteral("unmounted"), QStringLiteral("disk")));
    m_messages.clear();
    ClickButton("recalculateButton");
    EXPECT_TRUE(m_messages.empty());
    for (int row = 0; row < 2; ++row) {
        EXPECT_TRUE(Mark(row).isNull()) << row;
        EXPECT_EQ(List().GetAt(row).GetState(), RecordState::Unchanged) << row;
    }
}

}  // namespace
