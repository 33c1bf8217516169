#pragma once
// Whole files as bytes, for the tests of the files the program keeps.

#include <QByteArray>
#include <QString>

// The file's bytes, or "<unreadable>" when it cannot be opened.
QByteArray readBytes(const QString& path);
// Writes the bytes as the whole file; a failure fails the running test.
void writeBytes(const QString& path, const QByteArray& bytes);
