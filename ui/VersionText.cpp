#include "ui/VersionText.h"

#include "res/QuilletResources.h"

#include <optional>
#include <vector>

namespace {

// The text lives for the whole process; it had room for 255 characters and its terminator, and
// callers may rely on that bound.
constexpr qsizetype kBufferLength = 256;

struct VersionTextState {
    QString buffer;
    bool ready = false;
    QString tablePath = VersionInfo::kResourcePath.toString();
};

VersionTextState& State()
{
    static VersionTextState state;
    return state;
}

}  // namespace

QString GetVersionText()
{
    VersionTextState& state = State();
    if (state.ready)
        return state.buffer;
    state.buffer.clear();

    InitQuilletResources();
    const std::optional<VersionInfo> info = VersionInfo::Load(state.tablePath);
    if (!info)
        return state.buffer;
    const std::vector<VersionInfo::Translation> translations = info->QueryTranslations();
    if (translations.empty())
        return state.buffer;

    const QString key =
        QString::asprintf("%04x%04x", unsigned{translations.front().language}, unsigned{translations.front().codePage});
    const QString subBlock = QStringLiteral("\\StringFileInfo\\%1\\%2").arg(key, QStringLiteral("ProductVersion"));
    // A table without the value still yields a version text: the prefix with nothing after it.
    const QString value = info->QueryString(subBlock).value_or(QString());

    state.buffer = (QStringLiteral("Ver.:") + value).left(kBufferLength - 1);
    state.ready = true;
    return state.buffer;
}

void ResetVersionTextForTesting(const QString& tablePath)
{
    VersionTextState& state = State();
    state.buffer.clear();
    state.ready = false;
    state.tablePath = tablePath;
}
