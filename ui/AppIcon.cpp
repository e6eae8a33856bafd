/*
 * Builds the program's icon from its compiled-in PNGs, registering those resources before their
 * paths are read.
 */
#include "ui/AppIcon.h"

#include "res/QuilletResources.h"

#include <QSize>
#include <QString>

QIcon LoadAppIcon()
{
    InitQuilletResources();
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 256})
        icon.addFile(QStringLiteral(":/icons/quillet-%1.png").arg(size), QSize(size, size));
    return icon;
}
