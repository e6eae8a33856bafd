// Starts the application object as the program does, with the arguments it is given, and reports
// on standard output what Qt made of them, one "key=value" line each: the platform, the main
// window's layout direction and the style.

#include "store/ChecksumList.h"
#include "ui/CQuilletApp.h"
#include "ui/CQuilletDlg.h"

#include <QApplication>
#include <QStyle>

#include <cstdio>

int main(int argc, char** argv)
{
    CQuilletApp application(argc, argv);
    ChecksumList list;
    const CQuilletDlg window(list);
    std::printf("platform=%s\n", QGuiApplication::platformName().toUtf8().constData());
    std::printf("direction=%s\n", window.isRightToLeft() ? "right-to-left" : "left-to-right");
    std::printf("style=%s\n", QApplication::style()->name().toUtf8().constData());
    return 0;
}
