#include "ui/SystemMenu.h"

#include "res/QuilletResources.h"
#include "ui/CAboutDlg.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>

namespace {

QAbstractItemView* ItemViewAround(QWidget* widget, const QWidget* window)
{
    for (; widget != nullptr && widget != window; widget = widget->parentWidget()) {
        if (auto* view = qobject_cast<QAbstractItemView*>(widget))
            return view;
    }
    return nullptr;
}

bool IsMenuKey(const QKeyEvent& key)
{
    return (key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

}  // namespace

SystemMenu* SystemMenu::Install(QWidget* mainWindow, const QString& stringTablePath)
{
    auto* menu = new SystemMenu(mainWindow);
    InitQuilletResources();
    const QString text = StringTable::LoadString(kAboutStringId, stringTablePath);
    if (!text.isEmpty())
        menu->AddAboutEntry(text);
    return menu;
}

SystemMenu::SystemMenu(QWidget* mainWindow) : QObject(mainWindow), m_window(mainWindow), m_menu(new QMenu(mainWindow))
{
    setObjectName(QStringLiteral("systemMenuFilter"));
    m_menu->setObjectName(QStringLiteral("systemMenu"));
    // Seen before any widget of the window takes the request: a child's own menu (the link's) or
    // a list that keeps the Menu key to itself never gets it.
    qApp->installEventFilter(this);
}

void SystemMenu::AddAboutEntry(const QString& aboutText)
{
    m_aboutSeparator = m_menu->addSeparator();
    QAction* about = m_menu->addAction(aboutText);
    about->setObjectName(QStringLiteral("aboutAction"));
    // Queued, so that the command runs once the menu has closed and the About box is not nested in
    // the menu's own event loop.
    connect(
        about, &QAction::triggered, this, [this] { OnSysCommand(kAboutCommand); }, Qt::QueuedConnection);
}

void SystemMenu::AddEntry(QAction* entry)
{
    entry->setParent(m_menu);
    m_menu->insertAction(m_aboutSeparator, entry);
}

bool SystemMenu::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::ContextMenu && type != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    auto* widget = qobject_cast<QWidget*>(watched);
    // Menus are windows of their own, so a key within this menu does not come here.
    // A disabled window (while work runs) opens no menu either.
    if (widget == nullptr || widget->window() != m_window || !m_window->isEnabled())
        return QObject::eventFilter(watched, event);
    if (type == QEvent::KeyPress) {
        if (!IsMenuKey(*static_cast<QKeyEvent*>(event)))
            return QObject::eventFilter(watched, event);
        OpenFromKeyboard();
        return true;
    }
    auto* request = static_cast<QContextMenuEvent*>(event);
    if (request->reason() == QContextMenuEvent::Mouse)
        OpenAtPointer(request->globalPos());
    else
        OpenFromKeyboard();
    return true;
}

void SystemMenu::OpenAtPointer(QPoint globalPos)
{
    int row = -1;
    if (QAbstractItemView* view = ItemViewAround(m_window->childAt(m_window->mapFromGlobal(globalPos)), m_window))
        row = view->indexAt(view->viewport()->mapFromGlobal(globalPos)).row();
    Open(globalPos, row);
}

void SystemMenu::OpenFromKeyboard()
{
    // Some window systems turn the Menu key into a request of its own as well: one menu is enough.
    if (m_menu->isVisible())
        return;
    QWidget* focus = m_window->focusWidget();
    if (focus == nullptr)
        focus = m_window;
    if (QAbstractItemView* view = ItemViewAround(focus, m_window)) {
        const QModelIndex current = view->currentIndex();
        if (current.isValid()) {
            const QRect rowRect = view->visualRect(current);
            Open(view->viewport()->mapToGlobal(QPoint(view->viewport()->width() / 4, rowRect.center().y())),
                 current.row());
            return;
        }
    }
    Open(focus->mapToGlobal(focus->rect().center()), -1);
}

void SystemMenu::Open(QPoint globalPos, int row)
{
    emit Opening(row);
    const QList<QAction*> actions = m_menu->actions();
    if (std::none_of(actions.begin(), actions.end(), [](const QAction* action) { return action->isVisible(); }))
        return;
    // Not exec(): a menu running a loop of its own would hold the window's run, and with it the
    // save, until someone dismissed it, even after a shut-down request closed the window.
    m_menu->popup(globalPos);
}

void SystemMenu::OnSysCommand(unsigned id)
{
    // The low four bits of a window command are the system's own; only the rest names the command.
    if ((id & 0xFFF0u) == kAboutCommand) {
        CAboutDlg about(m_window);
        about.exec();
    }
}
