#pragma once

#include <QObject>

class CControlDlg;
class QAction;
class QMenu;
class SystemMenu;

// The entries at the top of the window's context menu when it opens on a row of the list: copy the
// row's checksum alone, and show the row's folder in the desktop's file manager. Neither changes
// the list.
class RowCommands : public QObject {
    Q_OBJECT
public:
    // Adds the entries, shown only while the menu is open on a row. The result is a child of the
    // menu.
    static RowCommands* Install(SystemMenu* menu, CControlDlg* pane);

    // "MD5 をコピー": the row's 32 hexadecimal digits, nothing else, onto the clipboard.
    void OnCopyChecksum();
    // "フォルダーを開く": the folder that holds the row's file.
    void OnOpenFolder();

private:
    RowCommands(SystemMenu* menu, CControlDlg* pane);

    void OnMenuOpening(int row);
    // The row's record, when the row still names one.
    [[nodiscard]] bool RowIsListed() const;

    CControlDlg* m_pane;
    QAction* m_copyChecksum;
    QAction* m_openFolder;
    QAction* m_separator;
    int m_row = -1;
};
