#pragma once

#include <QStringList>

// The paths of a checksum list's records, in order. Any list with GetCount() and GetAt(i).GetPath()
// will do, so this function needs none of the libraries under test.
template <typename List>
[[nodiscard]] QStringList PathsOf(const List& list)
{
    QStringList paths;
    for (int i = 0; i < list.GetCount(); ++i)
        paths.append(list.GetAt(i).GetPath());
    return paths;
}
