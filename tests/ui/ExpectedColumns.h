#pragma once

#include <QString>

// The list's four columns as the user sees them, left to right: title and width in pixels.
struct ExpectedColumn {
    QString title;
    int width;
};

inline const ExpectedColumn kExpectedColumns[] = {
    {QStringLiteral("ファイル"), 350},
    {QStringLiteral("更新日時"), 100},
    {QStringLiteral("checkSum(MD5)"), 220},
    {QStringLiteral("計算日時"), 100},
};
