#pragma once

#include <QObject>

class CControlDlg;
class QMenu;
class QString;
struct Md5SumDocument;
struct Md5SumReport;

// The main window's commands for checksum files, in its context menu before the About entry:
// save the list as a checksum file in md5sum's format, check the files named in such a file, and
// compare the current row's checksum with one on the clipboard. None of them changes the list.
class ChecksumFileCommands : public QObject {
    Q_OBJECT
public:
    // Adds the three entries at the top of the menu. The result is a child of the menu.
    static ChecksumFileCommands* Install(QMenu* menu, CControlDlg* pane);

    // "MD5 チェックサムファイルに保存...": every record that has a checksum, in list order, to a file
    // chosen in a save dialog. Records without one are left out, and the user is told how many.
    void OnSaveChecksumFile();
    // "チェックサムファイルで検証...": reads a checksum file chosen in an open dialog and every file
    // it names, as the pane's background work, and shows what matched and what did not.
    void OnVerifyChecksumFile();
    // "クリップボードの MD5 と比較": the first MD5 checksum in the clipboard's text against the
    // current row's.
    void OnCompareWithClipboard();

private:
    ChecksumFileCommands(QMenu* menu, CControlDlg* pane);

    void ShowVerification(const Md5SumDocument& document, const Md5SumReport& report, const QString& path);

    CControlDlg* m_pane;
};
