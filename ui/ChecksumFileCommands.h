#pragma once

#include <QObject>

#include <vector>

class CControlDlg;
class QMenu;
class QString;
struct ChecksumFileDocument;
struct ChecksumFileReport;
struct FileDigestText;

// The main window's commands for checksum files, in its context menu before the About entry:
// save the list as a checksum file in md5sum's format, check the files named in a checksum file of
// MD5, SHA-1, SHA-2 or BLAKE2b, and compare the current row's file with a digest on the clipboard.
// None of them changes the list.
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
    // "クリップボードのチェックサムと比較": the first digest in the clipboard's text (MD5, SHA-1,
    // SHA-2 or BLAKE2b-512, told by its length) against the current row's file: its MD5 from the
    // list, any other digest read from the file in the background.
    void OnCompareWithClipboard();

private:
    ChecksumFileCommands(QMenu* menu, CControlDlg* pane);

    void ShowVerification(const ChecksumFileDocument& document, const ChecksumFileReport& report, const QString& path);
    void ShowComparison(const QString& copied, const std::vector<FileDigestText>& digests, const QString& path);

    CControlDlg* m_pane;
};
