// Fuzz target: a list of paths that the list accepts, saved and loaded back. The first byte of the
// input chooses the settings file: bit 0 a UTF-16 file, bit 1 a file that already holds an older,
// longer list. The rest are the paths' bytes, separated by CR, LF or NUL (bytes no listed path
// holds); every other byte, blanks, quotes, '=', '[' and bytes that are not UTF-8 included, may be
// part of a path.

#include "FuzzSupport.h"

#include "platform/FileSystemPath.h"
#include "store/ChecksumList.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

constexpr std::size_t kMaxPaths = 64;

// The paths as file names give them to the list; names a UTF-16 settings file cannot hold are
// refused when they are added (ChecksumList::PrepareAdd), and so is an empty path, so no list has them.
QStringList PathsIn(QByteArrayView bytes, bool utf16)
{
    QStringList paths;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= bytes.size() && static_cast<std::size_t>(paths.size()) < kMaxPaths; ++i) {
        if (i < bytes.size() && bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\0')
            continue;
        const QString path = DecodeFileName(bytes.sliced(begin, i - begin));
        if (!path.isEmpty() && (!utf16 || !HoldsRawBytes(path)))
            paths.append(path);
        begin = i + 1;
    }
    return paths;
}

// The file as another writer could have written it: every value in double quotes, which reading
// strips, so that any path reads back whatever blanks and quotes it holds.
QByteArray HandWritten(const QStringList& paths, bool utf16)
{
    QString text = QStringLiteral("[SYSTEM]\r\nITEMCOUNT=%1\r\n").arg(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i)
        text += QStringLiteral("[ITEM%1]\r\nFILEPATH=\"").arg(i) + paths[i] + QStringLiteral("\"\r\n");
    if (!utf16)
        return EncodeFileName(text);
    QByteArray bytes("\xFF\xFE");
    for (const QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool utf16 = (data[0] & 1) != 0;
    const bool olderList = (data[0] & 2) != 0;
    const QStringList paths =
        PathsIn(QByteArrayView(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size) - 1), utf16);

    static const fuzz::SettingsFolder folder(QStringLiteral("paths"));
    const QByteArray written = HandWritten(paths, utf16);
    WriteFile(folder.IniPath(), written);
    ChecksumList list(folder.IniPath());
    const QStringList loaded = fuzz::LoadOrFail(list, written);
    FUZZ_CHECK(loaded == paths, fuzz::Show(paths) + " written, " + fuzz::Show(loaded) + " loaded");

    // The file the list is saved over: another list of the same paths and some stale ones, or an
    // empty file (an empty UTF-16 file: the save keeps the encoding it finds).
    if (olderList) {
        QStringList older = paths;
        std::reverse(older.begin(), older.end());
        older << QStringLiteral("stale") << QStringLiteral(" stale \"=[");
        WriteFile(folder.IniPath(), HandWritten(older, utf16));
    } else {
        WriteFile(folder.IniPath(), utf16 ? QByteArray("\xFF\xFE") : QByteArray());
    }
    fuzz::SaveOrFail(list, written);
    const QByteArray saved = ReadFile(folder.IniPath());
    ChecksumList again(folder.IniPath());
    const QStringList reloaded = fuzz::LoadOrFail(again, saved);
    FUZZ_CHECK(reloaded == paths, fuzz::Show(paths) + " saved, " + fuzz::Show(reloaded) + " loaded");
    return 0;
}
