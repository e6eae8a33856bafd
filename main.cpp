#include "ui/CQuilletApp.h"

int main(int argc, char** argv)
{
    CQuilletApp application(argc, argv);
    return application.InitInstance();
}
