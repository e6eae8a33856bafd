/*
 * Turns CFileException values into Japanese sentences. FileErrorText picks one by the cause,
 * refining some causes by the OS error number; SettingsFileErrorText handles the settings file's
 * own cases before it, and the start-up and save texts put a lead sentence before that. Each file
 * name goes through IsolatedFileName before it enters a sentence.
 */
#include "messages/MessageTexts.h"

#include "messages/DisplayName.h"
#include "platform/IniFile.h"

#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QString SystemReason(long osError)
{
    // A negative number gets no reason, and FileErrorText then leaves the parenthesis out.
    if (osError < 0)
        return {};
    // strerror's text is in the C library's locale encoding, hence fromLocal8Bit.
    return QString::fromLocal8Bit(std::strerror(static_cast<int>(osError)));
}

}  // namespace

QString FileErrorText(const CFileException& error)
{
    // Set apart from the sentence around it, so that a name can neither reorder it nor add a line.
    const QString file = IsolatedFileName(error.m_strFileName);
    switch (error.m_cause) {
    case CFileException::fileNotFound:
        return QStringLiteral("ファイル %1 が見つかりません。").arg(file);
    case CFileException::badPath:
        // A line break in the path is tested first, so it decides the sentence whatever the OS
        // error.
        if (HoldsLineBreak(error.m_strFileName))
            return QStringLiteral("パス「%1」は改行を含むため、一覧に保存できません。").arg(file);
        // EILSEQ marks a path with bytes that are not UTF-8, which the UTF-16 settings file cannot
        // hold.
        if (error.m_lOsError == EILSEQ)
            return QStringLiteral(
                       "パス「%1」は UTF-8 でないバイトを含むため、UTF-16 の設定ファイルには保存できません。")
                .arg(file);
        return QStringLiteral("パス %1 は無効です。").arg(file);
    case CFileException::tooManyOpenFiles:
        return QStringLiteral("開いているファイルが多すぎるため、%1 を開けません。").arg(file);
    case CFileException::accessDenied:
        // EISDIR under accessDenied is a folder, worded apart from a refused permission.
        if (error.m_lOsError == EISDIR)
            return QStringLiteral("%1 はフォルダーのため、チェックサムを計算できません。").arg(file);
        return QStringLiteral("ファイル %1 へのアクセスが拒否されました。").arg(file);
    case CFileException::invalidFile:
        return QStringLiteral("%1 は通常のファイルではありません。").arg(file);
    case CFileException::removeCurrentDir:
        return QStringLiteral("現在のフォルダー %1 は削除できません。").arg(file);
    case CFileException::directoryFull:
        return QStringLiteral("フォルダーに空きがないため、%1 を作成できません。").arg(file);
    case CFileException::badSeek:
        return QStringLiteral("ファイル %1 の読み書き位置を移動できません。").arg(file);
    case CFileException::hardIO:
        return QStringLiteral("ファイル %1 の読み書き中にハードウェアのエラーが発生しました。").arg(file);
    case CFileException::sharingViolation:
        return QStringLiteral("ファイル %1 は他のプログラムが使用中のため、開けません。").arg(file);
    case CFileException::lockViolation:
        return QStringLiteral("ファイル %1 はロックされているため、アクセスできません。").arg(file);
    case CFileException::diskFull:
        return QStringLiteral("ディスクに空きがないため、ファイル %1 を書き込めません。").arg(file);
    case CFileException::endOfFile:
        return QStringLiteral("ファイル %1 の終わりを越えて読み込もうとしました。").arg(file);
    case CFileException::changedWhileRead:
        return QStringLiteral("読み取り中にファイル %1 が変更されました。チェックサムは更新していません。").arg(file);
    default: {
        // A cause not listed above gets the OS error's text in parentheses when there is one.
        const QString reason = SystemReason(error.m_lOsError);
        if (reason.isEmpty())
            return QStringLiteral("ファイル %1 でエラーが発生しました。").arg(file);
        return QStringLiteral("ファイル %1 でエラーが発生しました (%2)。").arg(file, reason);
    }
    }
}

QString FileErrorLines(const std::vector<CFileException>& errors)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(errors.size()));
    for (const CFileException& error : errors)
        lines << FileErrorText(error);
    // Joined by single line breaks with none after the last; no errors give empty text.
    return lines.join(u'\n');
}

QString NotAddedText(const std::vector<CFileException>& errors)
{
    // Every badPath error is a name the list cannot keep, those with a line break counted apart,
    // and every other error a file not read: 5 errors, 2 of them badPath with 1 holding a line
    // break, give 1, 1 and 3.
    const auto unstorable = [](const CFileException& error) { return error.m_cause == CFileException::badPath; };
    const auto lineBreaks = std::ranges::count_if(
        errors, [&](const CFileException& error) { return unstorable(error) && HoldsLineBreak(error.m_strFileName); });
    const auto otherNames = std::ranges::count_if(errors, unstorable) - lineBreaks;
    const auto unread = static_cast<std::ptrdiff_t>(errors.size()) - lineBreaks - otherNames;
    QStringList parts;
    if (lineBreaks > 0)
        parts << QStringLiteral("%1 件のファイルは名前に改行を含むため、一覧に追加していません。").arg(lineBreaks);
    if (otherNames > 0)
        parts << QStringLiteral("%1 件のファイルは名前を一覧に保存できないため、一覧に追加していません。")
                     .arg(otherNames);
    if (unread > 0)
        parts << QStringLiteral("%1 件のファイルを読み取れなかったため、一覧に追加していません。").arg(unread);
    return parts.join(u'\n');
}

QString SettingsFileErrorText(const CFileException& error, SettingsAccess access)
{
    const QString file = IsolatedFileName(error.m_strFileName);
    const bool reading = access == SettingsAccess::Read;
    // These two OS errors are tested before the cause, since FileErrorText's folder sentence
    // speaks of computing a checksum; access changes only the folder sentence's verb.
    if (error.m_lOsError == EISDIR)
        return reading ? QStringLiteral("設定ファイル %1 はフォルダーのため、読み込めません。").arg(file)
                       : QStringLiteral("設定ファイル %1 はフォルダーのため、書き込めません。").arg(file);
    if (error.m_lOsError == EILSEQ)
        return QStringLiteral(
                   "設定ファイル %1 は読み取れない文字コードで書かれています (読めるのは UTF-8 と、BOM 付きの "
                   "UTF-16LE です)。")
            .arg(file);
    return FileErrorText(error);
}

QString StartupMessageText(const std::optional<CFileException>& settingsLoadError, bool heldElsewhere,
                           const std::vector<CFileException>& unreadable)
{
    // Each problem present becomes a paragraph, in this order, with blank lines between; with none
    // the text is empty.
    QStringList parts;
    if (settingsLoadError)
        parts << QStringLiteral(
                     "設定ファイルを読み込めないため、一覧は空で始まります。この実行での変更は保存されません。\n") +
                     SettingsFileErrorText(*settingsLoadError, SettingsAccess::Read);
    if (heldElsewhere)
        parts << QStringLiteral("この一覧は別の Quillet で開かれています。このウィンドウでの変更は保存されません。");
    // The files themselves go to the message's detail area (FileErrorLines): a list of hundreds
    // would make the box taller than the screen.
    if (!unreadable.empty())
        parts << QStringLiteral("%1 件のファイルを読み込めませんでした。チェックサムは空のまま、一覧に残してあります。")
                     .arg(unreadable.size());
    return parts.join(QStringLiteral("\n\n"));
}

QString SaveFailureText(const CFileException& error)
{
    // Write, so that a folder at the settings path reads as not writable.
    return QStringLiteral("一覧を保存できませんでした。\n") + SettingsFileErrorText(error, SettingsAccess::Write);
}

QString SaveRefusedText(const CFileException& loadError)
{
    // The load error is worded as a read: that failed read is why nothing is saved.
    return QStringLiteral("起動時に設定ファイルを読み込めなかったため、上書きせずに終了します。この実行での一覧の変更は"
                          "保存されていません。\n") +
           SettingsFileErrorText(loadError, SettingsAccess::Read);
}
