#pragma once

#include <QImage>

// The program's own pictures, drawn in code so that they scale and need no
// image files: the folder and the document of the list (16 x 16), the
// program's icon, and the picture of the Case-Sensitive hint.
QImage FolderPicture(int size = 16);
QImage DocumentPicture(int size = 16);
QImage AppIconPicture(int size);
QImage HintPicture(int size = 64);
