#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A path that the list holds already is not added again; neither is one given twice in one add.
struct AlreadyListed {
    // The paths to add, in their order, and those left out.
    std::vector<QString> m_toAdd;
    QStringList m_leftOut;

    // Separates the candidates from the paths the list holds.
    [[nodiscard]] static AlreadyListed Separate(const std::vector<QString>& listed,
                                                const std::vector<QString>& candidates);
    // One message that counts the paths left out and names them in its detail area; none when
    // nothing was left out.
    static void Report(const QStringList& leftOut);
};
