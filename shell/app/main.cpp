#include "AtomicFile.h"
#include "BatchCommandLine.h"
#include "ParlexApp.h"
#include "UserDataSetup.h"

int main(int argc, char* argv[])
{
    // Under a file-size limit a save must fail with a message, not end the
    // program with every unsaved document.
    AtomicFile::ignoreFileSizeSignal();
    UserDataSetup::prepare();
    if (CBatchCommandLine::wants(argc, argv))
        return CBatchCommandLine::run(argc, argv);

    CParlexApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.exec();
}
