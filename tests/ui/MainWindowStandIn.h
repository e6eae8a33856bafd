/*
 * A fixed window for tests to act on: a button they can find by its object name, whose clicks add
 * up in m_probeClicks, above a table view.
 */
#pragma once

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidget>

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
        // Three empty rows of two columns; the model is a child of the view, so it goes with it.
        m_list->setModel(new QStandardItemModel(3, 2, m_list));
        layout->addWidget(m_list);
        setGeometry(40, 30, 640, 400);
        connect(m_probe, &QPushButton::clicked, this, [this] { ++m_probeClicks; });
    }

    QPushButton* m_probe;
    QTableView* m_list;
    int m_probeClicks = 0;
};
