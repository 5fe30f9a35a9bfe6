// Writes the programs' icons, drawn from their logos, into a hicolor icon
// tree: <folder>/<N>x<N>/apps/dorvanel.png and quilbrane.png for each size.
#include "acquisition/windows/logos.h"
#include "mode_tool/tool_pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

// Builds icon files from the command line: the first argument is the folder and each further
// argument a size in pixels. For each size it creates <folder>/<size>x<size>/apps and saves both
// logos there as PNG. Fewer than two arguments print the usage and return 2. The first size that
// is not a positive number (toInt gives 0 for "abc"), or whose folder or files cannot be written,
// stops the run with 1.
int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: write_icons FOLDER SIZE...\n");
        return 2;
    }
    for (const QString& sizeText : arguments.mid(1)) {
        const int size = sizeText.toInt();
        const QString apps = QStringLiteral("%1/%2x%2/apps").arg(arguments.first()).arg(size);
        if (size <= 0 || !QDir().mkpath(apps) ||
            !programLogo(size).save(apps + QStringLiteral("/dorvanel.png")) ||
            !logo_outil(size).save(apps + QStringLiteral("/quilbrane.png"))) {
            std::fprintf(stderr, "write_icons: cannot write the %s icons in %s\n",
                         qPrintable(sizeText), qPrintable(apps));
            return 1;
        }
    }
    return 0;
}
