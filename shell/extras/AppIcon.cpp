#include "AppIcon.h"

// Resources are registered from the global namespace only.
static void initIconResources()
{
    Q_INIT_RESOURCE(icons);
}

namespace AppIcon {

QIcon icon()
{
    initIconResources();
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addFile(
            QStringLiteral(":/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(QLatin1String(kName)),
            QSize(size, size));
    return icon;
}

} // namespace AppIcon
