#include "ui/SystemMenu.h"

#include "res/QuilletResources.h"
#include "ui/CAboutDlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QWidget>

SystemMenu* SystemMenu::Install(QWidget* mainWindow, const QString& stringTablePath)
{
    InitQuilletResources();
    const QString text = StringTable::LoadString(kAboutStringId, stringTablePath);
    if (text.isEmpty())
        return nullptr;
    return new SystemMenu(mainWindow, text);
}

SystemMenu::SystemMenu(QWidget* mainWindow, const QString& aboutText)
    : QObject(mainWindow), m_window(mainWindow), m_menu(new QMenu(mainWindow))
{
    setObjectName(QStringLiteral("systemMenuFilter"));
    m_menu->setObjectName(QStringLiteral("systemMenu"));
    m_menu->addSeparator();
    QAction* about = m_menu->addAction(aboutText);
    about->setObjectName(QStringLiteral("aboutAction"));
    // Queued, so that the command runs once the menu has closed and the About box is not nested in
    // the menu's own event loop.
    connect(about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); }, Qt::QueuedConnection);
    mainWindow->installEventFilter(this);
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_window || event->type() != QEvent::ContextMenu)
        return QObject::eventFilter(watched, event);
    auto* request = static_cast<QContextMenuEvent*>(event);
    // A right-click on the list belongs to the list; the Menu key opens this menu from anywhere.
    if (request->reason() == QContextMenuEvent::Mouse) {
        for (QWidget* under = m_window->childAt(request->pos()); under && under != m_window;
             under = under->parentWidget()) {
            if (qobject_cast<QAbstractItemView*>(under))
                return false;
        }
    }
    // Not exec(): a menu running a loop of its own would hold the window's run, and with it the
    // save, until someone dismissed it, even after a shut-down request closed the window.
    m_menu->popup(request->globalPos());
    return true;
}

void SystemMenu::OnSysCommand(unsigned id)
{
    // The low four bits of a window command are the system's own; only the rest names the command.
    if ((id & 0xFFF0u) == kAboutCommand) {
        CAboutDlg about(m_window);
        about.exec();
    }
}
