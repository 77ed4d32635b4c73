/*
 * Reads an image in the format its name's suffix gives; with detection off, contents of another
 * format yield a null image.
 */
#include "ui/resource_picture.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

QImage ResourcePicture(const QString& name)
{
    QImageReader reader(name, QFileInfo(name).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

QIcon ResourceIcon(const QString& name)
{
    return QIcon(QPixmap::fromImage(ResourcePicture(name)));
}
