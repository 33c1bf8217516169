#pragma once

#include <QLayout>
#include <QList>

// Lays its widgets out left to right in lines of a fixed height, starting
// a new line when the next one would not fit the width: a row of option
// boxes that fits a wide window on one line takes two on a narrow screen
// instead of widening the window beyond it. Widgets keep their size hints
// and are centred in their line. The layout is never narrower than two
// lines need; its widget must be free to grow in height (not a fixed
// vertical size policy), or a second line is cut off.
class FlowLayout : public QLayout {
public:
    FlowLayout(QWidget* parent, int lineHeight);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    // Places the items in rect (or only measures when apply is false);
    // returns the height used.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> items_;
    int lineHeight_;
};
