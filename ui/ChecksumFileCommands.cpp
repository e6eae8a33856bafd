/*
 * Carries out three checksum-file commands: saving the list's checksums as a text file, checking a
 * chosen checksum file, and comparing the current row's file with a digest on the clipboard.
 * Saving runs at once on the window's thread. The other two hand the pane's Work a background
 * function and a function to run after it. Both functions share their result through a captured
 * shared_ptr, so the data outlives the handler. The unnamed helpers only build the shown texts and
 * escape every outside text before it enters markup.
 */
#include "ui/ChecksumFileCommands.h"

#include "checksumfile/ChecksumFile.h"
#include "checksumfile/ChecksumFileCheck.h"
#include "checksumfile/ChecksumFileVerification.h"
#include "engine/DigestHexSearch.h"
#include "engine/FileChecksum.h"
#include "engine/WorkProgress.h"
#include "messages/DigestComparison.h"
#include "messages/DisplayName.h"
#include "messages/ProblemListing.h"
#include "platform/CFile.h"
#include "platform/FileSystemPath.h"
#include "platform/WholeFileWrite.h"
#include "store/ChecksumList.h"
#include "ui/CControlDlg.h"
#include "ui/ChecksumFileDialog.h"
#include "ui/Command.h"
#include "ui/MessageService.h"
#include "ui/VerificationResultDlg.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

// Why a checksum file without a line to check cannot be checked.
QString NothingToVerifyText(const ChecksumFileReport& report, const QString& path)
{
    // Each kind of faulty line carries its count and the number of its first line; a sentence is
    // added only for a kind whose count is above zero, so a file with neither gets the first
    // sentence alone.
    const FaultyLines& malformed = report.malformedLines;
    const FaultyLines& ambiguous = report.ambiguousLines;
    QString text = QStringLiteral("%1 にはチェックサムの行がないため、検証できません。").arg(IsolatedFileName(path));
    if (malformed.count > 0) {
        text += QStringLiteral("\n形式が正しくない行が %1 行あります (最初は %2 行目)。")
                    .arg(QString::number(malformed.count), QString::number(malformed.first));
    }
    if (ambiguous.count > 0) {
        text +=
            QStringLiteral(
                "\n128 桁のチェックサムが SHA-512 か BLAKE2b-512 かを決められない行が %1 行あります (最初は %2 行目)。"
                "ファイル名を SHA512SUMS や *.sha512、または B2SUMS や *.b2 にすると読み取れます。")
                .arg(QString::number(ambiguous.count), QString::number(ambiguous.first));
    }
    return text;
}

// "32, 40, 56, 64, 96 または 128": the numbers of digits of the digests the program knows.
QString DigitCountsText()
{
    QStringList counts;
    // Joins the known lengths with the last one set off by または: lengths 32, 40, 64 give "32, 40
    // または 64", and a single length gives just that number.
    for (const std::size_t length : DigestHexLengths())
        counts << QString::number(length);
    const QString last = counts.takeLast();
    return counts.isEmpty() ? last : counts.join(QStringLiteral(", ")) + QStringLiteral(" または ") + last;
}

// Digits on lines of 64 at most, so that a 128-digit digest stays within a box of normal width and
// its halves still stand over each other.
QString DigitLines(const QString& hex)
{
    constexpr qsizetype kPerLine = 64;
    QStringList lines;
    // Cuts the digits into slices of 64 and escapes each before joining them with <br>, so only
    // the breaks are markup: 128 digits become two lines of 64, and 40 digits one line.
    for (qsizetype at = 0; at < hex.size(); at += kPerLine)
        lines << hex.mid(at, kPerLine).toHtmlEscaped();
    return lines.join(QStringLiteral("<br>"));
}

// The verdict, then the copied digest and the file's below it, digit under digit in a fixed-pitch
// font so that the eye can run down the columns, then the file. The clipboard and the file's name
// come from outside: both are escaped.
QString ComparisonHtml(const DigestComparison& comparison, const QString& copied,
                       const std::vector<FileDigestText>& digests, const QString& path)
{
    // The family name goes inside &quot; in a style attribute, so it is escaped like the other
    // outside texts.
    const QString fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont).family().toHtmlEscaped();
    const auto row = [&fixed](const QString& name, const QString& hex) {
        return QStringLiteral("<tr><td style=\"white-space:nowrap\">%1:&nbsp;</td><td "
                              "style=\"font-family:&quot;%2&quot;\">%3</td></tr>")
            .arg(name.toHtmlEscaped(), fixed, DigitLines(hex));
    };
    QString rows = row(QStringLiteral("クリップボード"), copied);
    for (const FileDigestText& digest : digests)
        rows += row(DigestName(digest.kind), digest.hex);
    // Each row was already escaped by the row lambda, so only the verdict and the file name are
    // escaped here.
    return QStringLiteral("<p><b>%1</b></p><table cellspacing=\"0\" cellpadding=\"1\">%2</table><p>ファイル: %3</p>")
        .arg(comparison.verdict.toHtmlEscaped(), rows, IsolatedFileName(path).toHtmlEscaped());
}

void ShowVerification(bool tooLarge, const ChecksumFileReport& report, std::shared_ptr<ProblemListing> listing,
                      const QString& path, QWidget* owner)
{
    // A file over the size limit is reported before its report is looked at, with the limit
    // shifted right by 20 into whole MiB.
    if (tooLarge) {
        MessageService::ShowMessageBox(
            QMessageBox::Warning,
            QStringLiteral("%1 は %2 MiB より大きいため、チェックサムファイルとして読み込めません。")
                .arg(IsolatedFileName(path), QString::number(kChecksumFileSizeLimit >> 20)));
        return;
    }
    if (report.Entries() == 0) {
        MessageService::ShowMessageBox(QMessageBox::Warning, NothingToVerifyText(report, path));
        return;
    }
    VerificationResultDlg result(report, std::move(listing), path, owner);
    result.exec();
}

void ShowComparison(const QString& copied, const std::vector<FileDigestText>& digests, const QString& path)
{
    const DigestComparison comparison = CompareDigests(copied, digests);
    // A match shows an information box and a mismatch a warning, both as rich text with no detail
    // text.
    MessageService::ShowMessageBox(comparison.same ? QMessageBox::Information : QMessageBox::Warning,
                                   ComparisonHtml(comparison, copied, digests, path), {}, Qt::RichText);
}

// Why the records without a checksum of this run have none: their files were not found, or could
// not be read at start-up.
QString SkippedFilesText(int skipped, int notFound)
{
    QStringList kinds;
    if (notFound > 0)
        kinds << QStringLiteral("見つからないもの %1 件").arg(notFound);
    // The not-found records are counted as part of the skipped ones: 5 skipped and 2 not found
    // give a not-found part of 2 and an unread part of 3; with both zero the text is empty.
    if (skipped > notFound)
        kinds << QStringLiteral("起動時に読み取れなかったもの %1 件").arg(skipped - notFound);
    return kinds.join(QStringLiteral("、"));
}

}  // namespace

void ChecksumFileCommands::OnSaveChecksumFile(const CommandContext& context)
{
    const ChecksumList& list = context.list;
    std::vector<PathChecksum> files;
    files.reserve(static_cast<std::size_t>(list.GetCount()));
    for (int i = 0; i < list.GetCount(); ++i)
        files.push_back({list.GetAt(i).GetPath(), list.GetAt(i).GetChecksumText()});
    const Md5SumExport exported = FormatChecksumFile(files);
    const QString skipped = SkippedFilesText(exported.skipped, list.CountNotFound());
    // When there is nothing to write, the user is warned, with the reasons when records were
    // skipped, and no save dialog opens.
    if (exported.written == 0) {
        QString text = QStringLiteral("保存できるチェックサムがありません。");
        if (exported.skipped > 0)
            text += QStringLiteral("\n一覧の %1 件のファイルには、チェックサムがありません (%2)。")
                        .arg(QString::number(exported.skipped), skipped);
        MessageService::ShowMessageBox(QMessageBox::Warning, text);
        return;
    }
    // The dialog opens only when there is something to save; a cancel writes no file.
    const std::optional<QString> path = ChecksumFileDialog::GetSaveFileName(&context.pane);
    if (!path)
        return;
    WriteWholeFile(*path, exported.content);
    context.pane.ShowResult(QStringLiteral("保存しました（%1 件）").arg(exported.written));
    // Skipped records are reported after the file is written, with the saved file's name and both
    // counts.
    if (exported.skipped > 0) {
        MessageService::ShowMessageBox(QMessageBox::Warning,
                                       QStringLiteral("%1 件のチェックサムを %2 に保存しました。\n"
                                                      "チェックサムのない %3 件のファイル (%4) は書き出していません。")
                                           .arg(QString::number(exported.written), IsolatedFileName(*path),
                                                QString::number(exported.skipped), skipped));
    }
}

void ChecksumFileCommands::OnVerifyChecksumFile(const CommandContext& context)
{
    const std::optional<QString> path = ChecksumFileDialog::GetOpenFileName(&context.pane);
    if (!path)
        return;
    // What the result shows is made in the background, text included: a file of a million lines
    // costs the window's thread no more than one of ten.
    struct Verification {
        ChecksumFileCheck check;
        std::shared_ptr<ProblemListing> listing = std::make_shared<ProblemListing>();
    };
    auto verification = std::make_shared<Verification>();
    CControlDlg& pane = context.pane;
    pane.Work().Start(
        context.command.workTitle.toString(),
        [verification, path = *path](WorkProgress& progress) {
            verification->check = CheckChecksumFile(path, progress, *verification->listing);
            verification->listing->Finish();
        },
        [&pane, verification, path = *path] {
            ShowVerification(verification->check.tooLarge, verification->check.report, verification->listing, path,
                             pane.window());
        });
}

void ChecksumFileCommands::OnCompareWithClipboard(const CommandContext& context)
{
    const ChecksumItem& item = context.list.GetAt(context.row);
    const QString path = item.GetPath();
    const QClipboard* clipboard = QGuiApplication::clipboard();
    // Without a clipboard an empty text is searched; the first digest found decides which digests
    // are computed.
    const std::optional<QString> copied = FindDigestHex(clipboard != nullptr ? clipboard->text() : QString());
    if (!copied) {
        MessageService::ShowMessageBox(
            QMessageBox::Warning,
            QStringLiteral("クリップボードにチェックサム (%1 桁の 16 進数) が見つかりません。").arg(DigitCountsText()));
        return;
    }
    // Every digest is read from the file now, MD5 too: the checksum the row shows may be older than
    // the file.
    const std::vector<DigestKind> kinds = DigestsOfHexLength(static_cast<std::size_t>(copied->size()));
    auto computed = std::make_shared<std::vector<FileDigestText>>();
    context.pane.Work().Start(
        context.command.workTitle.toString(),
        [computed, kinds, path](WorkProgress& progress) {
            // One file is counted, and its size once per kind because each kind reads the file: a
            // 10 MiB file with two kinds adds 20 MiB; an unreadable status adds nothing, yet the
            // total is still marked known.
            progress.m_filesTotal += 1;
            progress.SetDigests(kinds);
            progress.SetCurrentFile(path);
            if (CFileStatus status; CFile::GetStatus(path, status))
                progress.m_bytesTotal += status.m_size * kinds.size();
            progress.m_bytesTotalKnown = true;
            for (const DigestKind kind : kinds) {
                const FileChecksum result = ComputeFileDigest(path, kind, &progress.m_reads);
                // The first failing kind ends the work with its error, and the kinds after it are
                // not computed.
                if (result.m_error)
                    throw *result.m_error;
                computed->push_back({kind, result.m_text});
            }
            progress.m_filesDone += 1;
        },
        [copied = *copied, computed, path] { ShowComparison(copied, *computed, path); });
}
