/*
 * Checks ShownRows, a proxy over a QStandardItemModel of five rows, each with a name and a number.
 * It covers sorting by either column and by -1 back to the model's order, a case-blind filter on
 * the name that keeps the current sort, persistent indexes while rows are filtered, and a new read
 * after the model's rows change. Each test runs under QAbstractItemModelTester in fatal mode, so
 * an inconsistent signal or index from the proxy ends the test at once.
 */
#include "ui/ShownRows.h"

#include <QAbstractItemModelTester>
#include <QPersistentModelIndex>
#include <QStandardItemModel>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

constexpr int kTextRole = Qt::DisplayRole;
constexpr int kKeyRole = Qt::UserRole;

// Rows of a name (shown, filtered on) and a number (sorted on as a number: 10 after 9).
class ShownRowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QStringList names = {QStringLiteral("beta"), QStringLiteral("Alpha"), QStringLiteral("gamma"),
                                   QStringLiteral("alphabet"), QStringLiteral("delta")};
        // Each number goes under kKeyRole as qint64, so sorting on that role orders them 2, 9, 10,
        // 10, 30. Rows 0 and 2 tie at 10 and show whether ties keep the model's order.
        const qint64 numbers[] = {10, 9, 10, 2, 30};
        for (int row = 0; row < names.size(); ++row) {
            auto* name = new QStandardItem(names[row]);
            name->setData(names[row], kKeyRole);
            auto* number = new QStandardItem(QString::number(numbers[row]));
            number->setData(QVariant::fromValue(numbers[row]), kKeyRole);
            m_model.appendRow({name, number});
        }
        m_shown.setSourceModel(&m_model);
    }

    [[nodiscard]] QStringList Shown() const
    {
        QStringList names;
        for (int row = 0; row < m_shown.rowCount(); ++row)
            names << m_shown.index(row, 0).data().toString();
        return names;
    }

    QStandardItemModel m_model;
    ShownRows m_shown{0, kTextRole, kKeyRole};
    // Declared after m_shown, so it is built on a finished proxy and destroyed first; m_model,
    // declared first, outlives both.
    QAbstractItemModelTester m_tester{&m_shown, QAbstractItemModelTester::FailureReportingMode::Fatal};
};

TEST_F(ShownRowsTest, shouldSortByEachColumnKeepingTiesInTheModelsOrderAndReturnToIt)
{
    struct Step {
        int column;
        Qt::SortOrder order;
        QStringList expected;
    };
    // By number the ties are beta (row 0) and gamma (row 2), and beta stays first both ascending
    // and descending, so ties are never reversed. The last step, column -1, brings back the
    // model's order.
    const Step steps[] = {
        {0, Qt::AscendingOrder, {"Alpha", "alphabet", "beta", "delta", "gamma"}},
        {0, Qt::DescendingOrder, {"gamma", "delta", "beta", "alphabet", "Alpha"}},
        {1, Qt::AscendingOrder, {"alphabet", "Alpha", "beta", "gamma", "delta"}},
        {1, Qt::DescendingOrder, {"delta", "beta", "gamma", "Alpha", "alphabet"}},
        {-1, Qt::AscendingOrder, {"beta", "Alpha", "gamma", "alphabet", "delta"}},
    };
    for (const Step& step : steps) {
        m_shown.sort(step.column, step.order);
        EXPECT_EQ(Shown(), step.expected) << step.column << " " << step.order;
        // Each shown cell must hold the same data as the source cell it maps to, so the mapping
        // follows the sort.
        for (int row = 0; row < m_shown.rowCount(); ++row)
            EXPECT_EQ(m_shown.mapToSource(m_shown.index(row, 1)).data(), m_shown.index(row, 1).data());
    }
}

TEST_F(ShownRowsTest, shouldFilterInAnyLetterCaseWithinTheSortAndKeepPersistentRows)
{
    // Descending by number gives delta 30, beta 10, gamma 10, Alpha 9, alphabet 2, putting gamma
    // at row 2 and delta at row 0.
    m_shown.sort(1, Qt::DescendingOrder);
    const QPersistentModelIndex gamma = m_shown.index(2, 0);
    const QPersistentModelIndex delta = m_shown.index(0, 0);
    ASSERT_EQ(gamma.data().toString(), QStringLiteral("gamma"));

    // Only gamma contains "am" in any case. Its persistent index moves from row 2 to row 0, and
    // delta's index becomes invalid once its row is hidden.
    m_shown.SetFilterText(QStringLiteral("AM"));
    EXPECT_EQ(Shown(), QStringList({"gamma"}));
    EXPECT_EQ(gamma.row(), 0);
    EXPECT_FALSE(delta.isValid()) << "a row filtered out stays addressable";

    m_shown.SetFilterText(QStringLiteral("alp"));
    EXPECT_EQ(Shown(), QStringList({"Alpha", "alphabet"}));
    m_shown.SetFilterText(QString());
    // Clearing the filter shows every row again in the descending sort that is still in force;
    // source row 4, delta, comes first.
    EXPECT_EQ(Shown(), QStringList({"delta", "beta", "gamma", "Alpha", "alphabet"}));
    EXPECT_EQ(m_shown.mapFromSource(m_model.index(4, 0)).row(), 0);
}

TEST_F(ShownRowsTest, shouldReadTheModelAgainAfterItChanged)
{
    m_shown.SetFilterText(QStringLiteral("a"));
    m_shown.sort(0, Qt::AscendingOrder);
    // Row 0's key and text change, and a sixth row is appended whose keys are set only after
    // insertion; the second sort must read the new values. Every name contains an a, so the filter
    // hides none.
    m_model.item(0, 0)->setData(QStringLiteral("aardvark"), kKeyRole);
    m_model.item(0, 0)->setText(QStringLiteral("aardvark"));
    m_model.appendRow({new QStandardItem(QStringLiteral("zeta")), new QStandardItem(QStringLiteral("1"))});
    m_model.item(5, 0)->setData(QStringLiteral("zeta"), kKeyRole);
    m_model.item(5, 1)->setData(QVariant::fromValue(qint64{1}), kKeyRole);

    m_shown.sort(0, Qt::AscendingOrder);

    // Letter case counts in the order, as in the file system: capitals first.
    EXPECT_EQ(Shown(), QStringList({"Alpha", "aardvark", "alphabet", "delta", "gamma", "zeta"}));
    // Removing the first five source rows leaves only the appended row shown.
    m_model.removeRows(0, 5);
    EXPECT_EQ(Shown(), QStringList({"zeta"}));
}

}  // namespace
