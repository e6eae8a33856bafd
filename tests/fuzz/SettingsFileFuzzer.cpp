// Fuzz target: the settings file's load and save. The input is Quillet.ini as it might lie beside
// the program, written or edited by anyone. It is loaded into a list (without the refresh, so no
// listed file is read), saved, and loaded again with the same paths and the same values of what was
// last seen of their files; the save's one-pass rewrite of the program's own files is held against
// the document's.

#include "FuzzSupport.h"

#include "platform/CFileException.h"
#include "platform/FileSystemPath.h"
#include "platform/IniFile.h"
#include "store/ChecksumList.h"
#include "store/SettingsListing.h"

#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Counts up to this are walked one section at a time to find the expected paths.
constexpr std::uint64_t kWalkedCount = 512;

// The paths of "ITEM<i>" for i from 0 below the count, read one at a time: the loading rule at
// its plainest. The load skips numbers without a section and sections without a path, and so gives
// exactly these paths for a count up to kWalkedCount; for a larger count they are the first of its
// paths.
QStringList WalkedPaths(const IniFile& ini, std::uint64_t count)
{
    // Section names match without regard to ASCII case: "item7" is ITEM7.
    const auto asciiUpper = [](QString name) {
        for (QChar& c : name)
            if (c >= u'a' && c <= u'z')
                c = QChar(c.unicode() - u'a' + u'A');
        return name;
    };
    QSet<QString> sections;
    for (const auto& section : ini.SectionsWithValueOf(QStringLiteral("FILEPATH")))
        sections.insert(asciiUpper(section.first));
    QStringList paths;
    for (std::uint64_t i = 0; i < std::min(count, kWalkedCount); ++i) {
        const QString section = QStringLiteral("ITEM") + QString::number(i);
        const QString path = ini.GetValue(section, QStringLiteral("FILEPATH")).value_or(QString());
        if (sections.contains(section) && !path.isEmpty())
            paths.append(path);
    }
    return paths;
}

// What each record keeps of its file's last read.
std::vector<std::optional<SeenChecksum>> LastSeenOf(const ChecksumList& list)
{
    std::vector<std::optional<SeenChecksum>> seen;
    for (int i = 0; i < list.GetCount(); ++i)
        seen.push_back(list.GetAt(i).GetLastSeen());
    return seen;
}

void CheckLoadFailure(const fuzz::SettingsFolder& folder, const QByteArray& bytes, ChecksumList& list)
{
    // Only the content can be at fault here: the folder and the file are ours.
    try {
        static_cast<void>(IniFile::Parse(bytes));
        fuzz::Fail(__FILE__, __LINE__, "the load fails only for content that IniFile cannot read",
                   fuzz::ShowBytes(bytes));
    } catch (const IniFile::UnreadableEncoding&) {
    }
    try {
        list.SaveSettings();
        fuzz::Fail(__FILE__, __LINE__, "no save after a failed load", fuzz::ShowBytes(bytes));
    } catch (const CFileException&) {
    }
    FUZZ_CHECK(ReadFile(folder.IniPath()) == bytes, "a refused save changed the file");
}

// The one-pass rewrite of a file as the program writes it gives exactly the document's bytes, for
// the list as loaded, shorter and longer.
void CheckOwnListingRewrite(const QByteArray& input, const ChecksumList& loaded)
{
    std::vector<ChecksumItem> items;
    for (int i = 0; i < loaded.GetCount(); ++i)
        items.push_back(loaded.GetAt(i));
    std::vector<std::vector<ChecksumItem>> lists{items, items};
    if (!items.empty())
        lists[0].pop_back();
    lists[1].emplace_back(QStringLiteral("/fuzz"));
    // A record with what was seen of its file, written where the loaded list may hold none.
    SeenChecksum seen;
    seen.m_digest.fill(0xa5);
    seen.m_size = 4096;
    lists.push_back(items);
    lists.back().emplace(lists.back().begin(), QStringLiteral("/fuzz/seen"), seen);
    lists.push_back(std::move(items));
    for (const std::vector<ChecksumItem>& list : lists) {
        QByteArray old = input;
        const std::optional<QByteArray> own = RewriteOwnListing(old, list);
        if (!own)
            continue;
        try {
            FUZZ_CHECK(*own == RewriteListing(IniFile::Parse(input), list),
                       "the one-pass rewrite of " + fuzz::ShowBytes(input) + " differs");
        } catch (const std::invalid_argument& error) {
            fuzz::Fail(__FILE__, __LINE__, "the one-pass rewrite took a list that the document refuses",
                       fuzz::Describe(error));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const fuzz::SettingsFolder folder(QStringLiteral("settings"));
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    WriteFile(folder.IniPath(), input);

    ChecksumList loaded(folder.IniPath());
    try {
        loaded.LoadSettings();
    } catch (const CFileException&) {
        CheckLoadFailure(folder, input, loaded);
        return 0;
    } catch (const std::exception& error) {
        fuzz::Fail(__FILE__, __LINE__, "a load fails only with a file error", fuzz::Describe(error));
    }
    const QStringList paths = PathsOf(loaded);
    const std::vector<std::optional<SeenChecksum>> seen = LastSeenOf(loaded);
    CheckOwnListingRewrite(input, loaded);

    const IniFile ini = IniFile::Parse(input);
    const std::uint64_t count = ini.GetUnsigned(QStringLiteral("SYSTEM"), QStringLiteral("ITEMCOUNT"), 0);
    const QStringList walked = WalkedPaths(ini, count);
    if (count <= kWalkedCount)
        FUZZ_CHECK(paths == walked, fuzz::Show(paths) + " loaded, " + fuzz::Show(walked) + " stored");
    else
        FUZZ_CHECK(paths.mid(0, walked.size()) == walked,
                   fuzz::Show(paths) + " loaded, " + fuzz::Show(walked) + " first");

    // A UTF-16 file can hold a lone surrogate that stands for a byte which is not UTF-8, but
    // cannot be given it back: the save is refused as an add refuses such a path.
    const bool holdsUnwritablePath =
        input.startsWith("\xFF\xFE") &&
        std::any_of(paths.begin(), paths.end(), [](const QString& path) { return HoldsRawBytes(path); });
    if (holdsUnwritablePath) {
        try {
            loaded.SaveSettings();
            fuzz::Fail(__FILE__, __LINE__, "no save of a path that the UTF-16 file cannot hold", fuzz::Show(paths));
        } catch (const CFileException& error) {
            FUZZ_CHECK(error.m_cause == CFileException::badPath && error.m_lOsError == EILSEQ, fuzz::Describe(error));
        }
        FUZZ_CHECK(ReadFile(folder.IniPath()) == input, "a refused save changed the file");
        return 0;
    }

    fuzz::SaveOrFail(loaded, input);
    const QByteArray saved = ReadFile(folder.IniPath());
    FUZZ_CHECK(saved.startsWith("\xFF\xFE") == input.startsWith("\xFF\xFE"), "the save changed the encoding");
    ChecksumList reloaded(folder.IniPath());
    const QStringList pathsAgain = fuzz::LoadOrFail(reloaded, saved);
    FUZZ_CHECK(pathsAgain == paths, fuzz::Show(paths) + " saved, " + fuzz::Show(pathsAgain) + " loaded");
    FUZZ_CHECK(LastSeenOf(reloaded) == seen, "what was last seen of the files changed through a save");
    FUZZ_CHECK(IniFile::Parse(saved).GetUnsigned(QStringLiteral("SYSTEM"), QStringLiteral("ITEMCOUNT"), 0) ==
                   static_cast<std::uint64_t>(paths.size()),
               "count written: " + fuzz::ShowBytes(saved));

    // Saving the list that was just loaded changes nothing.
    fuzz::SaveOrFail(reloaded, saved);
    FUZZ_CHECK(ReadFile(folder.IniPath()) == saved, "a second save of the same list changed the file");
    return 0;
}
