#pragma once

#include <QImage>

// The program's own pictures, drawn in code so that they scale and need no
// image files: the folder and the document of the list (16 x 16), the
// program's icon, and the picture of the Case-Sensitive hint.
QImage folderPicture(int size = 16);
QImage documentPicture(int size = 16);
QImage appIconPicture(int size);
QImage hintPicture(int size = 64);
