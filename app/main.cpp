// Tarnwick's entry: the program's resources, a display, and the framework's start-up.

#include "app/TarnwickApp.h"
#include "platform/qt/qt_display.h"
#include "resources/resource.h"

CTarnwickApp theApp;

int main(int argc, char** argv)
{
    tarnwick::resources::RegisterProgramResources();
    return tarnwick::qt::RunWithDisplay(argc, argv, [] { return AfxWinMain(); });
}
