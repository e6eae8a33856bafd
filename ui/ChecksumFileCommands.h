#pragma once

struct CommandContext;

// The main window's commands for checksum files, in its context menu: save the list as a checksum
// file in md5sum's format, check the files named in a checksum file of MD5, SHA-1, SHA-2 or
// BLAKE2b, and compare the current row's file with a digest on the clipboard. None of them changes
// the list.
class ChecksumFileCommands {
public:
    // "MD5 チェックサムファイルに保存...": every record that has a checksum, in list order, to a file
    // chosen in a save dialog. Records without one are left out, and the user is told how many.
    static void OnSaveChecksumFile(const CommandContext& context);
    // "チェックサムファイルで検証...": reads a checksum file chosen in an open dialog and every file
    // it names, as the pane's background work, and shows what matched and what did not.
    static void OnVerifyChecksumFile(const CommandContext& context);
    // "クリップボードのチェックサムと比較": the first digest in the clipboard's text (MD5, SHA-1,
    // SHA-2 or BLAKE2b-512, told by its length) against the row's file: its MD5 from the list, any
    // other digest read from the file in the background.
    static void OnCompareWithClipboard(const CommandContext& context);
};
