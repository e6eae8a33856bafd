#pragma once

#include "ui/CControlDlg.h"
#include "ui/LinkLabel.h"
#include "ui/StatusLine.h"

#include <QDialog>
#include <QIcon>
#include <QRect>
#include <QSize>

#include <optional>

class ChecksumList;

// The program's only top-level window: a resizable dialog with the pane and a link to the maker's
// home page. Start-up runs it modally; the console's shut-down request closes it like its close
// box, which ends the run and leads to the tear-down where the list is saved. Its commands are the
// table of the window's commands (WindowCommands): the pane's buttons and the context menu's
// entries.
class CQuilletDlg : public QDialog {
    Q_OBJECT
public:
    // The list is the one the window shows and its commands change; it outlives the window.
    explicit CQuilletDlg(ChecksumList& list, QWidget* parent = nullptr);

    CQuilletDlg(const CQuilletDlg&) = delete;
    CQuilletDlg& operator=(const CQuilletDlg&) = delete;

    // Ends the run however the window stands: stops work under way, closes every menu, message box
    // and dialog open above the window (or before it shows), and queues the window's close, which
    // waits for the work to have stopped. The caller does not wait. A shut-down request calls it.
    void RequestClose();

    [[nodiscard]] CControlDlg& Pane() { return m_pane; }

    // Every way the window ends (Esc, Enter, the close box, RequestClose) comes here: while work
    // runs, the work is asked to stop and the window ends once it has.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Enter ends the run like Esc and the close box, unless a button has the focus and takes it.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Runs when the window is first shown: by then the list has been loaded and the pane fills its
    // rows from it.
    void OnInitDialog();
    void OnLinkClick();

    CControlDlg m_pane;
    // From the pane's right and bottom edges to the window's, as the template has them.
    QSize m_paneMargins;
    QIcon m_hIcon;
    LinkLabel m_link;
    QRect m_linkPlace;
    StatusLine m_status;
    bool m_initialised = false;
    std::optional<int> m_doneAfterWork;
};
