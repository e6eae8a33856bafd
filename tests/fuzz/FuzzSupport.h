#pragma once

#include "platform/CFileException.h"
#include "tests/support/ListPaths.h"
#include "tests/support/TestFiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

// What the fuzz targets share: how a broken property is reported, and the scratch files of the
// settings-file targets.
namespace fuzz {

// A text as it shows in a failure message: printable ASCII as it is, every other UTF-16 unit as
// \uXXXX, so that a lone surrogate or a control character is seen for what it is.
inline std::string Show(QStringView text)
{
    std::string shown = "\"";
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit >= 0x20 && unit < 0x7F && unit != u'\\' && unit != u'"') {
            shown += static_cast<char>(unit);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(unit));
            shown += escaped;
        }
    }
    return shown + "\"";
}

inline std::string Show(const QString& text)
{
    return Show(QStringView(text));
}

inline std::string Show(const std::optional<QString>& text)
{
    return text ? Show(*text) : std::string("(none)");
}

inline std::string Show(const QStringList& texts)
{
    std::string shown = "[";
    for (const QString& text : texts)
        shown += (shown.size() > 1 ? ", " : "") + Show(text);
    return shown + "]";
}

inline std::string ShowBytes(QByteArrayView bytes)
{
    std::string shown = "\"";
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\' && byte != '"') {
            shown += static_cast<char>(byte);
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned>(byte));
            shown += escaped;
        }
    }
    return shown + "\"";
}

// Ends the run the way the fuzzer recognises as a crash, so that it keeps the input.
[[noreturn]] inline void Fail(const char* file, int line, const char* condition, const std::string& detail)
{
    std::fprintf(stderr, "\n%s:%d: property broken: %s\n%s\n", file, line, condition, detail.c_str());
    std::fflush(stderr);
    std::abort();
}

// The settings-file targets' folders, made once per process: making and removing folders for
// every input would cost more than the load and save they serve.
inline const QTemporaryDir& ScratchDirectory()
{
    static const QTemporaryDir directory;
    if (!directory.isValid()) {
        std::fprintf(stderr, "cannot make a temporary folder: %s\n", directory.errorString().toLocal8Bit().constData());
        std::abort();
    }
    return directory;
}

// A folder for a settings file, inside the scratch directory.
class SettingsFolder {
public:
    explicit SettingsFolder(const QString& name) : m_path(ScratchDirectory().filePath(name))
    {
        if (!QDir().mkpath(m_path)) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(m_path));
            std::abort();
        }
    }
    SettingsFolder(const SettingsFolder&) = delete;
    SettingsFolder& operator=(const SettingsFolder&) = delete;

    [[nodiscard]] QString IniPath() const { return m_path + QStringLiteral("/Quillet.ini"); }

private:
    QString m_path;
};

inline std::string Describe(const std::exception& error)
{
    const auto* fileError = dynamic_cast<const CFileException*>(&error);
    if (fileError == nullptr)
        return std::string("not a file error: ") + error.what();
    return "CFileException cause " + std::to_string(fileError->m_cause) + ", errno " +
           std::to_string(fileError->m_lOsError) + ": " + error.what();
}

// A save into our own folder has no reason to fail. (Any list with SaveSettings will do, so this
// header needs none of the libraries under test.)
template <typename List>
void SaveOrFail(const List& list, const QByteArray& loadedFrom)
{
    try {
        list.SaveSettings();
    } catch (const std::exception& error) {
        Fail(__FILE__, __LINE__, "a loaded list saves", Describe(error) + "; loaded from " + ShowBytes(loadedFrom));
    }
}

// Loads a file that the program wrote, or that reads as a valid settings file.
template <typename List>
QStringList LoadOrFail(List& list, const QByteArray& bytes)
{
    try {
        list.LoadSettings();
    } catch (const std::exception& error) {
        Fail(__FILE__, __LINE__, "the settings file loads", Describe(error) + "; file: " + ShowBytes(bytes));
    }
    return PathsOf(list);
}

// The parts of bytes between the separators, empty parts included.
inline std::vector<QByteArrayView> SplitAt(QByteArrayView bytes, char separator)
{
    std::vector<QByteArrayView> parts;
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        if (i == bytes.size() || bytes[i] == separator) {
            parts.push_back(bytes.sliced(begin, i - begin));
            begin = i + 1;
        }
    }
    return parts;
}

}  // namespace fuzz

// Checks a property of the code under test; detail is evaluated only when it fails.
#define FUZZ_CHECK(condition, detail)                                                                                  \
    do {                                                                                                               \
        if (!(condition))                                                                                              \
            ::fuzz::Fail(__FILE__, __LINE__, #condition, (detail));                                                    \
    } while (false)
