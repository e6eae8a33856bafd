// Qt's stock dialogs in the program's language: the file dialog that 「ファイル追加」 opens.

#include "tests/app/QtPrinters.h"
#include "tests/ui/UiTestFixture.h"

#include "store/ChecksumList.h"
#include "tests/support/TestFiles.h"
#include "tests/ui/WhenOpen.h"
#include "ui/LastFolder.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>

namespace {

class QtTranslationsTest : public UiTestFixture {
protected:
    void TearDown() override
    {
        LastFolder::ResetForTesting();
        UiTestFixture::TearDown();
    }
};

TEST_F(QtTranslationsTest, shouldShowTheFileDialogInJapanese)
{
    const QString catalogue = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_ja.qm");
    if (!QFile::exists(catalogue))
        GTEST_SKIP() << catalogue.toStdString() << " is not installed (Debian package qt6-translations-l10n)";
    ShowWindow();

    // The dialog runs modally inside the button's command; it is read and cancelled from within
    // its own event loop. A dialog that never shows leaves the texts empty, and after five
    // seconds whatever else is modal is cancelled, so the test never waits for a hand.
    QString fileNameLabel;
    QString fileTypeLabel;
    QString openButton;
    int polls = 0;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileNameLabel")))
                fileNameLabel = label->text();
            if (const auto* label = dialog->findChild<QLabel*>(QStringLiteral("fileTypeLabel")))
                fileTypeLabel = label->text();
            if (const auto* buttons = dialog->findChild<QDialogButtonBox*>())
                if (const QPushButton* open = buttons->button(QDialogButtonBox::Open))
                    openButton = open->text();
            dialog->reject();
            poll.stop();
        } else if (++polls > 500 && modal != nullptr) {
            modal->close();
            poll.stop();
        }
    });
    poll.start();

    ClickButton("addFileButton");

    EXPECT_EQ(fileNameLabel, QStringLiteral("ファイル名(&N):"));
    EXPECT_EQ(fileTypeLabel, QStringLiteral("ファイルの種類:"));
    EXPECT_EQ(openButton, QStringLiteral("開く(&O)"));
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_TRUE(m_messages.empty());
}

TEST_F(QtTranslationsTest, shouldShowSizesAndDatesInJapaneseInTheFileDialog)
{
    const QString file = MakeFile(QStringLiteral("one.txt"), "a");
    SetModifiedTime(file, 1600000000);  // 2020-09-13 12:26:40 UTC
    LastFolder::RememberFile(file);
    ShowWindow();

    QString size;
    QString date;
    WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
        const auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        EXPECT_NE(view, nullptr);
        if (view != nullptr) {
            const QAbstractItemModel* model = view->model();
            // The dialog's model reads the folder on a thread of its own.
            EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(view->rootIndex()) > 0; }, 10000));
            for (int row = 0; row < model->rowCount(view->rootIndex()); ++row) {
                if (model->index(row, 0, view->rootIndex()).data().toString() != QStringLiteral("one.txt"))
                    continue;
                size = model->index(row, 1, view->rootIndex()).data().toString();
                date = model->index(row, 3, view->rootIndex()).data().toString();
            }
        }
        dialog->reject();
    });
    ClickButton("addFileButton");

    EXPECT_EQ(size, QStringLiteral("1 バイト"));
    EXPECT_TRUE(date.startsWith(QStringLiteral("2020/09/13 12:26"))) << date.toStdString();
    EXPECT_EQ(List().GetCount(), 0);
}

}  // namespace
