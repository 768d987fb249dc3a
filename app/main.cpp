// Tarnwick's entry: the program's resources, a display, and the framework's start-up.

#include "app/TarnwickApp.h"
#include "platform/base/module.h"
#include "platform/qt/qt_display.h"
#include "resources/resource.h"

#include <string_view>

CTarnwickApp theApp;

namespace {

// Whether the command line holds an option of Qt's own (-platform, -display, ...), which only
// Qt takes out of it; the program's own options all start with "--".
bool HasToolkitOptions(int argc, char** argv)
{
    for (int index = 1; index < argc && argv[index] != nullptr; ++index) {
        const std::string_view argument(argv[index]);
        if (argument == "--")
            return false;
        if (argument.size() > 1 && argument[0] == '-' && argument[1] != '-')
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    tarnwick::resources::RegisterProgramResources();
    // What is answered on the console (help, the version, a check, a usage error) starts
    // nothing of Qt, also where there is a screen to open.
    tarnwick::SetProgramArguments(argc, argv);
    if (!HasToolkitOptions(argc, argv) && !theApp.IsDialogRequested())
        return AfxWinMain();
    // With no screen to open, Qt would end the program before it could answer on the console.
    if (!tarnwick::qt::IsScreenNamed(argc, argv)) {
        tarnwick::SetProgramArguments(argc, argv);
        if (!theApp.IsDialogRequested())
            return AfxWinMain();
    }
    return tarnwick::qt::RunWithDisplay(argc, argv, [] { return AfxWinMain(); });
}
