/*
 * Builds the application object, initialises it and runs its event loop; a failed initialisation
 * returns 1 without entering the loop.
 */
#include "WindowMain.h"

#include "ParlexApp.h"

extern "C" Q_DECL_EXPORT int ParlexWindowMain(int& argc, char** argv)
{
    CParlexApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.exec();
}
