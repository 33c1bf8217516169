// Build helper: writes the program's icon as PNG files of the given sizes,
// OUTDIR/<size>x<size>/tindrel.png, for installation into the icon theme.
//
// write_icon OUTDIR SIZE...

#include "ui/app_pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: write_icon OUTDIR SIZE...\n");
        return 2;
    }
    for (qsizetype i = 2; i < args.size(); ++i) {
        const int size = args[i].toInt();
        const QString dir = QStringLiteral("%1/%2x%2").arg(args[1]).arg(size);
        if (!QDir().mkpath(dir) || !appIconPicture(size).save(dir + QStringLiteral("/tindrel.png")))
            return 1;
    }
    return 0;
}
