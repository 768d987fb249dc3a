// Tarnwick's entry: the program's resources, a display, and the framework's start-up.

#include "app/TarnwickApp.h"
#include "platform/base/module.h"
#include "platform/qt/qt_display.h"
#include "resources/resource.h"

CTarnwickApp theApp;

int main(int argc, char** argv)
{
    tarnwick::resources::RegisterProgramResources();
    // With no screen to open, Qt would end the program before it could answer on the console.
    if (!tarnwick::qt::IsScreenNamed(argc, argv)) {
        tarnwick::SetProgramArguments(argc, argv);
        if (!theApp.IsDialogRequested())
            return AfxWinMain();
    }
    return tarnwick::qt::RunWithDisplay(argc, argv, [] { return AfxWinMain(); });
}
