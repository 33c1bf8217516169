#pragma once

#include <QIcon>
#include <QList>
#include <QString>

// The pictures of the list's rows: slot 0 the folder, slot 1 the document,
// and one further slot per file whose icon was fetched.
class SearchIconList {
public:
    SearchIconList();

    // Back to the two fixed slots.
    void reset();

    // Appends the icon as a new last slot and returns it; -1 for a null icon.
    qint32 append(const QIcon& icon);

    // The icon of a slot; a null icon for a slot that does not exist.
    QIcon at(qint32 slot) const;
    qsizetype count() const { return slots_.size(); }

private:
    QList<QIcon> slots_;
    QIcon folder_, document_;
};

// The icon theme's picture for a file, decided by its name (the type its
// extension names); a null icon when the theme has none.
QIcon fileIconOf(const QString& path);
