/*
 * Drives the application object through initialize, exec and quit.
 */
#include "App.h"

int main(int argc, char *argv[])
{
    App *app = App::getInstance();
    // On -1, quit() is skipped too and the exit status is still 0.
    if (app->initialize(argc, argv) == -1)
        return 0;
    app->exec();
    app->quit();
    return 0;
}
