#include "ui/CQuilletApp.h"
#include "ui/CQuilletDlg.h"

#include <memory>

int main(int argc, char** argv)
{
    CQuilletApp application(argc, argv, [] { return std::make_unique<CQuilletDlg>(); });
    return application.InitInstance();
}
