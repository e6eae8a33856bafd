#pragma once

class ChecksumItem;
struct CommandContext;

// The entries at the top of the window's context menu when it opens on a row of the list: copy the
// row's checksum alone, and show the row's folder in the desktop's file manager. Neither changes
// the list.
class RowCommands {
public:
    // "MD5 をコピー": the row's 32 hexadecimal digits, nothing else, onto the clipboard.
    static void OnCopyChecksum(const CommandContext& context);
    // "フォルダーを開く": the folder that holds the row's file.
    static void OnOpenFolder(const CommandContext& context);

    // Whether the record has a checksum to copy: a file that could not be read has none.
    [[nodiscard]] static bool HasChecksum(const ChecksumItem& record);
};
