#include "ui/ProgressWindow.h"

#include "engine/WorkProgress.h"
#include "messages/DisplayName.h"
#include "ui/AppIcon.h"
#include "ui/ProgressText.h"

#include <QCloseEvent>
#include <QStringList>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Characters of the current file shown at each end: a name read from a checksum file may be millions
// of characters long, and the window shows a few hundred at most.
constexpr qsizetype kShownEnd = 200;
// A tenth of a percent per step, shown in whole percents.
constexpr int kBarSteps = 1000;

QString DigestNames(const std::vector<DigestKind>& kinds)
{
    QStringList names;
    for (const DigestKind kind : kinds)
        names.push_back(DigestName(kind));
    return names.join(QStringLiteral("、"));
}

// The name as names are shown, set apart, its middle left out when it is long.
QString ShownCurrentFile(const QString& path)
{
    if (path.size() <= 2 * kShownEnd)
        return IsolatedFileName(path);
    // Not through a character of two units; a lone one stands for a byte of a name that is not UTF-8.
    qsizetype head = kShownEnd;
    if (path[head - 1].isHighSurrogate() && path[head].isLowSurrogate())
        --head;
    qsizetype tail = path.size() - kShownEnd;
    if (path[tail].isLowSurrogate() && path[tail - 1].isHighSurrogate())
        ++tail;
    return IsolatedText(DisplayFileName(QStringView(path).first(head)) + QStringLiteral("…") +
                        DisplayFileName(QStringView(path).sliced(tail)));
}

}  // namespace

ProgressWindow::ProgressWindow(WorkProgress& progress, const QString& title, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_progress(progress)
{
    setObjectName(QStringLiteral("progressWindow"));
    setWindowTitle(title);
    setWindowIcon(LoadAppIcon());
    m_started.start();

    auto* layout = new QVBoxLayout(this);
    m_heading.setObjectName(QStringLiteral("progressHeading"));
    m_file.setObjectName(QStringLiteral("progressFile"));
    m_file.setTextFormat(Qt::PlainText);
    m_file.setMinimumWidth(420);
    m_counts.setObjectName(QStringLiteral("progressCounts"));
    m_timeLeft.setObjectName(QStringLiteral("progressTimeLeft"));
    m_bar.setObjectName(QStringLiteral("progressBar"));
    m_bar.setTextVisible(true);
    m_bar.setFormat(QStringLiteral("%p%"));
    m_cancel.setObjectName(QStringLiteral("progressCancel"));
    m_cancel.setText(QStringLiteral("キャンセル"));
    layout->addWidget(&m_heading);
    layout->addWidget(&m_file);
    layout->addWidget(&m_counts);
    layout->addWidget(&m_bar);
    layout->addWidget(&m_timeLeft);
    layout->addWidget(&m_cancel, 0, Qt::AlignRight);
    connect(&m_cancel, &QPushButton::clicked, this, [this] { m_progress.Cancel(); });
    Update();
}

void ProgressWindow::Update()
{
    m_heading.setText(QStringLiteral("%1 チェックサムを計算しています...").arg(DigestNames(m_progress.GetDigests())));
    m_file.setText(QStringLiteral("読み込み中: %1").arg(ShownCurrentFile(m_progress.GetCurrentFile())));
    const std::uint64_t done = m_progress.m_reads.bytesRead.load();
    const QString files =
        QStringLiteral("%1 / %2 ファイル").arg(m_progress.m_filesDone.load()).arg(m_progress.m_filesTotal.load());
    if (!m_progress.m_bytesTotalKnown.load()) {
        // The sizes are still being gathered: the bar only says that work goes on.
        m_counts.setText(QStringLiteral("%1　%2").arg(files, FormatByteSize(done)));
        m_bar.setRange(0, 0);
        m_timeLeft.clear();
    } else {
        const std::uint64_t total = std::max(done, m_progress.m_bytesTotal.load());
        m_counts.setText(QStringLiteral("%1　%2 / %3").arg(files, FormatByteSize(done), FormatByteSize(total)));
        m_bar.setRange(0, kBarSteps);
        m_bar.setValue(total == 0 ? 0 : static_cast<int>(kBarSteps * done / total));
        const std::optional<std::int64_t> secondsLeft = EstimateSecondsLeft(done, total, m_started.elapsed());
        m_timeLeft.setText(secondsLeft ? FormatTimeLeft(*secondsLeft) : QString());
    }
    if (m_progress.IsCancelled()) {
        m_cancel.setEnabled(false);
        m_cancel.setText(QStringLiteral("キャンセルしています..."));
    }
}

void ProgressWindow::closeEvent(QCloseEvent* event)
{
    // The window goes when the work has ended; closing it asks the work to stop.
    m_progress.Cancel();
    Update();
    event->ignore();
}

void ProgressWindow::reject()
{
    m_progress.Cancel();
    Update();
}
