#include "ui/CQuilletDlg.h"

#include "ui/AppIcon.h"
#include "ui/BackgroundWork.h"
#include "ui/CommandMenu.h"
#include "ui/DefaultOkCommand.h"
#include "ui/DialogUnits.h"
#include "ui/HomePage.h"
#include "ui/SystemMenu.h"
#include "ui/WindowCommands.h"
#include "ui/WindowPlacement.h"

#include <QApplication>
#include <QResizeEvent>
#include <QShowEvent>

#include <algorithm>
#include <utility>

namespace {

// A window with a title bar, a system menu, minimise and maximise boxes and a close box. It opens
// at the template's size, which is also its smallest; the pane grows with it.
constexpr Qt::WindowFlags kWindowFlags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                         Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                                         Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;

}  // namespace

CQuilletDlg::CQuilletDlg(ChecksumList& list, QWidget* parent)
    : QDialog(parent, kWindowFlags), m_pane(list, WindowCommands()), m_hIcon(LoadAppIcon()), m_link(this),
      m_status(this)
{
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(QStringLiteral("Quillet"));
    // The pane has set its own font already, so this one reaches the link alone.
    setFont(DialogUnits::TemplateFont(QStringLiteral("MS UI Gothic"), 9));

    const DialogUnits units(font());
    const QSize templateSize(units.ToPixelsX(450), units.ToPixelsY(223));
    setMinimumSize(templateSize);
    resize(templateSize);

    m_link.setObjectName(QStringLiteral("homePageLink"));
    m_link.SetLink(QStringLiteral("Powered By Farrowlight"), HomePage::Url());
    m_link.setAccessibleName(QStringLiteral("Farrowlight のホームページ"));
    m_link.setFocusPolicy(Qt::TabFocus);
    // The template's right edge stays; a fallback font wider than the template's own gets the room
    // its text needs to the left instead of having the text cut off.
    QRect linkRect = units.ToPixels(366, 0, 83, 12);
    linkRect.setLeft(std::min(linkRect.left(), linkRect.left() + linkRect.width() - m_link.sizeHint().width()));
    m_link.setGeometry(linkRect);
    m_linkPlace = linkRect;
    connect(&m_link, &QLabel::linkActivated, this, &CQuilletDlg::OnLinkClick);

    // Joining after the link puts the link first in the tab order, then the pane's controls in their
    // own order. The pane's place is in its own dialog units, from the client area's corner.
    m_pane.setParent(this);
    const DialogUnits paneUnits(m_pane.font());
    m_pane.move(paneUnits.ToPixelsX(5), paneUnits.ToPixelsY(15));
    // The pane keeps the distances to the right and bottom edges that the template gives it.
    m_paneMargins =
        QSize(templateSize.width() - m_pane.x() - m_pane.width(), templateSize.height() - m_pane.y() - m_pane.height());

    // The status line stands in the strip below the pane.
    m_status.setFont(m_pane.font());
    connect(&m_pane, &CControlDlg::RowCountsChanged, &m_status, &StatusLine::SetRowCounts);
    connect(&m_pane, &CControlDlg::ResultToShow, &m_status, &StatusLine::ShowResult);

    connect(&m_pane.Work(), &BackgroundWork::Finished, this, [this] {
        if (const std::optional<int> result = std::exchange(m_doneAfterWork, std::nullopt))
            done(*result);
    });
}

void CQuilletDlg::RequestClose()
{
    // Work under way stops first; the close follows once it has.
    m_pane.Work().Cancel();
    // A menu's popup ends now; message boxes and dialogs open above this window (or before it
    // shows, at start-up) close next, so that nothing waits for a click that will never come.
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        if (window != this && window->isVisible() && window->isModal())
            QMetaObject::invokeMethod(window, &QWidget::close, Qt::QueuedConnection);
    }
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
}

void CQuilletDlg::done(int result)
{
    if (m_pane.Work().IsRunning()) {
        m_pane.Work().Cancel();
        m_doneAfterWork = result;
        return;
    }
    QDialog::done(result);
}

void CQuilletDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_initialised && !event->spontaneous()) {
        m_initialised = true;
        WindowPlacement::PlaceOnPointersScreen(*this);
        OnInitDialog();
    }
}

void CQuilletDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The buttons and the link keep their places from the top left; the list takes the rest. In a
    // window narrower than the template (a small screen at a large scale) the link keeps its right
    // edge inside the window.
    m_link.move(std::max(0, std::min(m_linkPlace.x(), width() - m_linkPlace.width())), m_linkPlace.y());
    m_pane.resize(width() - m_pane.x() - m_paneMargins.width(), height() - m_pane.y() - m_paneMargins.height());
    const int statusHeight = m_status.sizeHint().height();
    m_status.setGeometry(m_pane.x(), m_pane.geometry().bottom() + 1 + (m_paneMargins.height() - statusHeight) / 2,
                         m_pane.width(), statusHeight);
}

void CQuilletDlg::keyPressEvent(QKeyEvent* event)
{
    if (!HandleDefaultOkCommand(*this, *event))
        QDialog::keyPressEvent(event);
}

void CQuilletDlg::OnInitDialog()
{
    CommandMenu::Install(*SystemMenu::Install(this), WindowCommands(), m_pane);
    setWindowIcon(m_hIcon);
    // Composition counts as off: no compositor can be asked to draw the frame into the client area,
    // so the pane's glass margins (ComputeGlassMargins) are not applied and the frame stays as the
    // window system draws it.
}

void CQuilletDlg::OnLinkClick()
{
    HomePage::Open();
}
