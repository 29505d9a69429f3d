/*
 * Program entry: installs the platform hooks, then runs App with the arguments.
 */
#include "app/App.h"
#include "app/WindowHost.h"

int main(int argc, char** argv) {
    InstallPlatformHooks();
    return App().Main(argc, argv);
}
