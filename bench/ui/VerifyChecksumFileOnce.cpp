// Checks a checksum file through the real window's 「チェックサムファイルで検証...」, in a process of its
// own, so that what the check costs can be taken from outside: its peak resident memory (the
// parent's wait4) besides the time and the stall that it prints.
//
//   verify_checksum_file_once --make          makes the files and the checksum file once (kept
//                                             under $QUILLET_BENCH_DIR); prints the checksum file
//   verify_checksum_file_once FILE            checks FILE; prints the seconds from the command to
//                                             the result window, the longest stall of the window's
//                                             thread in milliseconds, and the lines the window lists
//   verify_checksum_file_once FILE SECONDS    the same, but asks the window to close (as SIGTERM
//                                             does) that long after the command; prints the seconds
//                                             from that request to the window's end instead
//   verify_checksum_file_once --idle SECONDS  shows the window and does nothing for that long;
//                                             prints the longest stall of its thread in
//                                             milliseconds: what the machine's load alone does to it
//
// The checksum file is the largest a user can check: a SHA256SUMS of 972,592 lines of 69 bytes
// (just under the limit of 64 MiB) naming 10 files of 1 KiB, the lines of five of them with a
// wrong digest, so that half the lines did not match.
#include "BenchFiles.h"
#include "TickGapProbe.h"
#include "store/ChecksumList.h"
#include "ui/BackgroundWork.h"
#include "ui/CControlDlg.h"
#include "ui/CQuilletDlg.h"
#include "ui/ChecksumFileDialog.h"
#include "ui/VerificationResultDlg.h"

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

constexpr int kFiles = 10;
constexpr int kLines = 972592;

QString MakeChecksumFile()
{
    const QString folder = bench::BenchDir() + QStringLiteral("/quillet-verify-64MiB");
    const QString sums = folder + QStringLiteral("/SHA256SUMS");
    if (QFile::exists(sums) && QFile(sums).size() == qint64{kLines} * 69)
        return sums;
    if (!QDir().mkpath(folder))
        bench::Fail(QStringLiteral("cannot make %1").arg(folder));
    QByteArray lines[kFiles];
    for (int i = 0; i < kFiles; ++i) {
        const QString name = QStringLiteral("f%1").arg(i);
        bench::MakeFile(folder + u'/' + name, 1024, static_cast<std::uint32_t>(i + 1));
        QByteArray digest =
            QCryptographicHash::hash(ReadFile(folder + u'/' + name), QCryptographicHash::Sha256).toHex();
        if (i >= kFiles / 2)
            digest[0] = digest[0] == '0' ? '1' : '0';
        lines[i] = digest + "  " + name.toLatin1() + '\n';
    }
    QByteArray content;
    content.reserve(qsizetype{kLines} * 69);
    for (int line = 0; line < kLines; ++line)
        content += lines[line % kFiles];
    WriteFile(sums, content);
    return sums;
}

// The main window over an empty list, shown.
class ShownWindow {
public:
    ShownWindow()
    {
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            bench::Fail(QStringLiteral("the window was not shown"));
    }
    ShownWindow(const ShownWindow&) = delete;
    ShownWindow& operator=(const ShownWindow&) = delete;

    CQuilletDlg& operator*() { return m_window; }

private:
    QTemporaryDir m_settings;
    ChecksumList m_list = ChecksumList::Open(m_settings.filePath(QStringLiteral("Quillet.ini")));
    CQuilletDlg m_window{m_list};
};

int Idle(double seconds)
{
    ShownWindow window;
    TickGapProbe probe;
    probe.Start();
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    std::printf("%.1f\n", probe.Stop());
    return 0;
}

int Check(const QString& sums, std::optional<double> closeAfter)
{
    ShownWindow shown;
    CQuilletDlg& window = *shown;
    auto* verify = window.findChild<QAction*>(QStringLiteral("verifyChecksumFileAction"));
    if (verify == nullptr)
        bench::Fail(QStringLiteral("no verify command"));

    BackgroundWork& work = window.Pane().Work();
    QEventLoop loop;
    QObject::connect(&work, &BackgroundWork::Finished, &loop, &QEventLoop::quit);
    QObject::connect(&window, &QDialog::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    double shownAt = -1;
    int lines = 0;
    // The result window is taken as soon as it is up, and closed again.
    QTimer watch;
    watch.setInterval(1);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* result = qobject_cast<VerificationResultDlg*>(QApplication::activeModalWidget());
        if (result == nullptr || !result->isVisible() || shownAt >= 0)
            return;
        shownAt = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        lines = static_cast<int>(result->findChild<QPlainTextEdit*>(QStringLiteral("problemList"))->blockCount());
        result->accept();
    });
    double closeRequestedAt = -1;
    QTimer close;
    close.setSingleShot(true);
    QObject::connect(&close, &QTimer::timeout, [&] {
        closeRequestedAt = static_cast<double>(clock.nsecsElapsed()) / 1e9;
        window.RequestClose();
    });

    TickGapProbe probe;
    ChecksumFileDialog::SetNextAnswerForTesting(sums);
    watch.start();
    probe.Start(&work);
    clock.start();
    if (closeAfter)
        close.start(static_cast<int>(*closeAfter * 1000));
    verify->trigger();
    loop.exec();
    const double ended = static_cast<double>(clock.nsecsElapsed()) / 1e9;
    const double stall = probe.Stop();
    if (closeAfter) {
        std::printf("%.3f\n", ended - closeRequestedAt);
        return window.isVisible() ? 1 : 0;
    }
    if (shownAt < 0)
        bench::Fail(QStringLiteral("no result window"));
    std::printf("%.3f %.1f %d\n", shownAt, stall, lines);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication application(argc, argv);
    if (argc == 2 && std::string(argv[1]) == "--make") {
        std::printf("%s\n", qPrintable(MakeChecksumFile()));
        return 0;
    }
    if (argc == 3 && std::string(argv[1]) == "--idle")
        return Idle(std::atof(argv[2]));
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s --make | --idle SECONDS | FILE [SECONDS]\n", argv[0]);
        return 2;
    }
    const std::optional<double> closeAfter = argc == 3 ? std::optional<double>(std::atof(argv[2])) : std::nullopt;
    return Check(QFile::decodeName(argv[1]), closeAfter);
}
