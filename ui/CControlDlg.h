#pragma once

#include "ui/BackgroundWork.h"
#include "ui/CMD5MFCListCtrl.h"

#include <QFrame>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class ChecksumList;
class QLineEdit;
class QPushButton;
struct Command;

// The main window's working surface: its command buttons above the list of checksum records. It
// keeps no data of its own: after every change it rebuilds all rows from the checksum list and
// finds the record behind a row through the list control (the rows shown may be sorted and
// filtered). The commands act on the list's selection mark (the current row), or, for those that
// act on the selection, on every selected row when the current row is one of them. Every command of the window runs through
// its guard (RunCommand): commands that read files run as background work of the pane, one at a
// time, and a command that comes while work runs is refused.
class CControlDlg : public QFrame {
    Q_OBJECT
public:
    // The list is the one the window shows and the commands change; the commands placed as buttons
    // become the pane's buttons, in the order given.
    CControlDlg(ChecksumList& list, std::span<const Command> commands, QWidget* parent = nullptr);

    // Builds every row again from the checksum list, then selects again the first row shown whose
    // path is exactly (case included) the current row's path before the rebuild, or the given path.
    // When no row has it, no row is selected and there is no current row.
    void RebuildListView(std::optional<QString> rememberedPath = std::nullopt);

    // Shows the result of the last command for a while on the window's status line.
    void ShowResult(const QString& text) { emit ResultToShow(text); }

    // The guard of every command: refused while the pane's work runs; a command that needs a row is
    // refused without one that names a record, with its warning when there is no current row at
    // all; a file error that the command throws is reported. menuRow is the row the context menu
    // was opened on, which a row entry acts on.
    void RunCommand(const Command& command, int menuRow = -1);

    // Adds the paths in order, as a drop does: a path that cannot be added ends the add there (those
    // before it stay added), and its error is reported once the rows have been rebuilt.
    void OnDropFiles(const QStringList& paths);

    enum class RowsAfterAnError { StayAsTheyAre, AreRebuilt };
    // Adds the paths at the end of the list as background work under the title: each file is read,
    // and the records are appended in order up to the first path that cannot be added, whose error
    // is then reported.
    void AddInBackground(const QString& title, const QStringList& paths, RowsAfterAnError rowsAfterAnError);
    // Applies a list operation's result and rebuilds the rows, also when it throws.
    void ApplyAndRebuild(const std::function<void()>& apply);

    [[nodiscard]] CMD5MFCListCtrl& List() { return m_list; }
    [[nodiscard]] const ChecksumList& Checksums() const { return m_checksums; }
    [[nodiscard]] BackgroundWork& Work() { return m_work; }

signals:
    // The rows shown, and the records in all: the counts for the status line.
    void RowCountsChanged(int shown, int total);
    void ResultToShow(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Fills the rows the first time the pane is shown, which is after the list was loaded.
    void OnInitDialog();
    // Runs the action unless work runs, and reports a file error it throws.
    void RunGuarded(const std::function<void()>& action);
    [[nodiscard]] QPushButton* AddButton(const QString& text, const QString& objectName, const QRect& templateRect);
    [[nodiscard]] QRect FromTemplate(const QRect& templateRect) const;

    ChecksumList& m_checksums;
    QLineEdit* m_filter = nullptr;
    CMD5MFCListCtrl m_list;
    BackgroundWork m_work{this};
    QSize m_templateSize;
    // Where the template puts the filter and the buttons to its right, which move left as far as
    // the filter shrinks in a pane narrower than the template (a small screen at a large scale).
    QRect m_filterPlace;
    std::vector<std::pair<QPushButton*, QRect>> m_placesRightOfFilter;
    bool m_initialised = false;
};
