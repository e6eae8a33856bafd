#pragma once

#include "ui/BackgroundWork.h"
#include "ui/CMD5MFCListCtrl.h"

#include <QFrame>
#include <QStringList>

#include <functional>

class QPushButton;

// The main window's working surface: four command buttons above the list of checksum records.
// It keeps no data of its own: after every change it rebuilds all rows from the shared list and
// finds the record behind a row by the row's index alone. The commands act on the list's selection
// mark (the current row), however many rows are selected. Commands that read files run as
// background work of the pane, one at a time: a command that comes while work runs is refused.
class CControlDlg : public QFrame {
    Q_OBJECT
public:
    explicit CControlDlg(QWidget* parent = nullptr);

    // Builds every row again from the shared list, then selects again the first row whose path is
    // exactly (case included) the current row's path before the rebuild. When no row has it, no
    // row is selected and there is no current row.
    void RebuildListView();

    // "ファイル追加": a file chosen in the file dialog is added at the end of the list.
    void OnAddFile();
    // "フォルダーを追加...": every regular file below a folder chosen in a folder dialog is added at
    // the end of the list, in the walk's order. Files that cannot be read are left out and named,
    // all in one message, once the rest are added.
    void OnAddFolder();
    // Adds the paths in order, as a drop does: a path that cannot be added ends the add there (those
    // before it stay added), and its error is reported once the rows have been rebuilt.
    void OnDropFiles(const QStringList& paths);
    // "１行クリア": the current row's record leaves the list.
    void OnClearLine();
    // "再計算": every checksum again; records of files that are gone leave the list. The rows are
    // rebuilt even when a file cannot be read, before its error goes on.
    void OnRecalculate();
    // "１行COPY": the current row's path and checksum onto the clipboard.
    void OnCopyLine();

    [[nodiscard]] CMD5MFCListCtrl& List() { return m_list; }
    [[nodiscard]] BackgroundWork& Work() { return m_work; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Fills the rows the first time the pane is shown, which is after the list was loaded.
    void OnInitDialog();
    [[nodiscard]] QPushButton* AddButton(const QString& text, const QString& objectName, const QRect& templateRect);
    [[nodiscard]] QRect FromTemplate(int x, int y, int width, int height) const;

    enum class RowsAfterAnError { StayAsTheyAre, AreRebuilt };
    void AddInBackground(const QStringList& paths, RowsAfterAnError rowsAfterAnError);
    // Applies a list operation's result and rebuilds the rows, also when it throws.
    void ApplyAndRebuild(const std::function<void()>& apply);

    CMD5MFCListCtrl m_list;
    BackgroundWork m_work{this};
    bool m_initialised = false;
};
