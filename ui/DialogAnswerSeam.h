#pragma once

#include <QString>

#include <optional>
#include <utility>

// An answer a test gives a file dialog in advance, so that a window test never waits on a modal
// dialog: the next dialog that asks returns it at once without showing itself (no answer counts as
// a cancel), once.
class DialogAnswerSeam {
public:
    void Set(std::optional<QString> answer) { m_answer.emplace(std::move(answer)); }
    // The answer waiting, taken; nothing when the dialog is to be shown.
    [[nodiscard]] std::optional<std::optional<QString>> Take() { return std::exchange(m_answer, std::nullopt); }

private:
    std::optional<std::optional<QString>> m_answer;
};
