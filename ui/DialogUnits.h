#pragma once

#include <QFont>
#include <QRect>
#include <QString>

// Places controls the way a dialog template lays them out: template rectangles are in dialog
// units, a quarter of the font's average character width across and an eighth of its height down,
// so the layout keeps its proportions whatever the font.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    [[nodiscard]] int ToPixelsX(int dialogUnits) const;
    [[nodiscard]] int ToPixelsY(int dialogUnits) const;
    [[nodiscard]] QRect ToPixels(int x, int y, int width, int height) const;

    // The template's font when it is installed, else an installed Japanese font of that size.
    [[nodiscard]] static QFont TemplateFont(const QString& family, int pointSize);

private:
    int m_baseX;
    int m_baseY;
};
