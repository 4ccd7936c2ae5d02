#include "BatchCommandLine.h"
#include "ParlexApp.h"

int main(int argc, char* argv[])
{
    if (CBatchCommandLine::wants(argc, argv))
        return CBatchCommandLine::run(argc, argv);

    CParlexApp app(argc, argv);
    if (!app.InitInstance())
        return 1;
    return app.exec();
}
