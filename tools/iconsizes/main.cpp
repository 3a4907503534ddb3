// iconsizes: writes the program icon at the sizes of the desktop's icon theme, at build time,
// so that only the pixel art itself is kept in the source tree.
#include <QDir>
#include <QImage>
#include <QImageWriter>
#include <cstdio>

#include "tools/iconsizes/iconscale.h"

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs(
            "usage: iconsizes SOURCE OUTDIR NAME SIZE...\n"
            "Writes OUTDIR/SIZExSIZE/apps/NAME.png for each SIZE, scaled from the square "
            "SOURCE.\n",
            stderr);
        return 2;
    }
    const QString sourcePath = QString::fromLocal8Bit(argv[1]);
    const QString outDir = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    const QImage source(sourcePath);
    if (source.isNull()) {
        std::fprintf(stderr, "iconsizes: cannot read %s\n", argv[1]);
        return 2;
    }
    for (int i = 4; i < argc; ++i) {
        bool number = false;
        const int size = QString::fromLocal8Bit(argv[i]).toInt(&number);
        const QImage icon = number ? iconsizes::scaleIcon(source, size) : QImage();
        if (icon.isNull()) {
            std::fprintf(stderr, "iconsizes: cannot make a %s pixel icon from %s\n", argv[i],
                         argv[1]);
            return 2;
        }
        const QString dir = QStringLiteral("%1/%2x%2/apps").arg(outDir).arg(size);
        const QString path = QStringLiteral("%1/%2.png").arg(dir, name);
        QImageWriter writer(path, "png");
        writer.setQuality(0);  // for PNG: the strongest compression
        if (!QDir().mkpath(dir) || !writer.write(icon)) {
            std::fprintf(stderr, "iconsizes: cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
