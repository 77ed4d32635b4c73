#pragma once

#include <QIcon>
#include <QImage>
#include <QString>

// A picture of the program's own resources (":/name.png"), read as the
// format its suffix names. Left to guess, Qt loads every picture plugin to
// ask each whether it reads the file.
QImage ResourcePicture(const QString& name);

// The picture as a window's or a button's icon.
QIcon ResourceIcon(const QString& name);
