/*
 * Builds the Filters dialog from a SearchFilters value and reads it back through filters(). Each
 * limit is a checkbox followed by value controls made by the helpers below; showSizeLimit and
 * showDateLimit fill them, and readSizeLimit and filters() read them. Controls are created first,
 * filled from the filters, laid out, and only then tied to their boxes by enableWithBox, so the
 * first enabled state matches the loaded check state. OK runs okClick, which validates before
 * emitting and accepting.
 */
#include "app/filters_dialog.h"

#include "ui/message_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>
#include <initializer_list>

namespace {

template <typename W> W* named(W* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* amountBox(QWidget* parent, const char* name)
{
    auto* box = named(new QSpinBox(parent), name);
    // QSpinBox holds an int, so amounts run from 0 up to INT_MAX and can never be negative.
    box->setRange(0, INT_MAX);
    // Without a group separator, 20000 shows as typed rather than as 20,000.
    box->setGroupSeparatorShown(false);
    return box;
}

QComboBox* unitBox(QWidget* parent, const char* name)
{
    auto* box = named(new QComboBox(parent), name);
    // Each item carries its unit as int data, so showing and reading a limit go by that value and
    // not by the item's position in the list.
    for (const SizeUnit unit : kSizeUnits)
        box->addItem(sizeUnitText(unit), int(unit));
    return box;
}

QDateEdit* dayBox(QWidget* parent, const char* name)
{
    auto* edit = named(new QDateEdit(parent), name);
    // ISO day format, which matches the note that days are local time.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setCalendarPopup(true);
    return edit;
}

void showSizeLimit(const SizeLimit& limit, QCheckBox* on, QSpinBox* amount, QComboBox* unit)
{
    on->setChecked(limit.on);
    // The stored amount is wider than int, so it is clamped to fit the spin box; an amount of
    // 3,000,000,000 shows as 2,147,483,647.
    amount->setValue(int(std::min<int64_t>(limit.amount, INT_MAX)));
    // Selects the item by its stored unit value, not by its index.
    unit->setCurrentIndex(unit->findData(int(limit.unit)));
}

SizeLimit readSizeLimit(const QCheckBox* on, const QSpinBox* amount, const QComboBox* unit)
{
    SizeLimit limit;
    limit.on = on->isChecked();
    limit.amount = amount->value();
    // Turns the int data stored by unitBox back into a SizeUnit.
    limit.unit = SizeUnit(unit->currentData().toInt());
    return limit;
}

void showDateLimit(const DateLimit& limit, QCheckBox* on, QDateEdit* day)
{
    on->setChecked(limit.on);
    // An unset (invalid) day shows today instead. filters() then reads that date back even while
    // its box is unchecked.
    day->setDate(limit.day.isValid() ? limit.day : QDate::currentDate());
}

// The value controls of a limit are enabled while its box is checked.
void enableWithBox(QCheckBox* box, std::initializer_list<QWidget*> controls)
{
    // The initializer_list's backing array lives only until the call ends, but the lambda outlives
    // it, so the widgets are copied into a QList.
    const auto follow = [values = QList<QWidget*>(controls)](bool checked) {
        for (QWidget* w : values)
            w->setEnabled(checked);
    };
    // toggled fires only on a change, so the current state is applied once here.
    follow(box->isChecked());
    // With the box as the context object, the connection ends when the box is destroyed.
    QObject::connect(box, &QCheckBox::toggled, box, follow);
}

} // namespace

FiltersDialog::FiltersDialog(const SearchFilters& filters, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FiltersDialog"));
    setWindowTitle(QStringLiteral("Filters"));
    setAttribute(Qt::WA_DeleteOnClose);

    minSizeBox = named(new QCheckBox(QStringLiteral("Size at least:"), this), "minSizeBox");
    minSizeAmount = amountBox(this, "minSizeAmount");
    minSizeUnit = unitBox(this, "minSizeUnit");
    maxSizeBox = named(new QCheckBox(QStringLiteral("Size at most:"), this), "maxSizeBox");
    maxSizeAmount = amountBox(this, "maxSizeAmount");
    maxSizeUnit = unitBox(this, "maxSizeUnit");
    modifiedFromBox =
        named(new QCheckBox(QStringLiteral("Modified on or after:"), this), "modifiedFromBox");
    modifiedFromDate = dayBox(this, "modifiedFromDate");
    modifiedBeforeBox =
        named(new QCheckBox(QStringLiteral("Modified before:"), this), "modifiedBeforeBox");
    modifiedBeforeDate = dayBox(this, "modifiedBeforeDate");
    depthBox = named(new QCheckBox(QStringLiteral("Enter subfolders at most:"), this), "depthBox");
    depthLevels = amountBox(this, "depthLevels");
    excludeEdit = named(new QLineEdit(this), "excludeEdit");
    excludeEdit->setPlaceholderText(QStringLiteral("e.g. *.tmp;.git;node_modules"));

    showSizeLimit(filters.minSize, minSizeBox, minSizeAmount, minSizeUnit);
    showSizeLimit(filters.maxSize, maxSizeBox, maxSizeAmount, maxSizeUnit);
    showDateLimit(filters.modifiedFrom, modifiedFromBox, modifiedFromDate);
    showDateLimit(filters.modifiedBefore, modifiedBeforeBox, modifiedBeforeDate);
    depthBox->setChecked(filters.depthOn);
    depthLevels->setValue(filters.maxDepth);
    excludeEdit->setText(filters.excludeMasks);

    auto* grid = new QGridLayout;
    grid->addWidget(minSizeBox, 0, 0);
    grid->addWidget(minSizeAmount, 0, 1);
    grid->addWidget(minSizeUnit, 0, 2);
    grid->addWidget(maxSizeBox, 1, 0);
    grid->addWidget(maxSizeAmount, 1, 1);
    grid->addWidget(maxSizeUnit, 1, 2);
    grid->addWidget(modifiedFromBox, 2, 0);
    // The date edits span the amount and unit columns because a date has no unit.
    grid->addWidget(modifiedFromDate, 2, 1, 1, 2);
    grid->addWidget(modifiedBeforeBox, 3, 0);
    grid->addWidget(modifiedBeforeDate, 3, 1, 1, 2);
    grid->addWidget(depthBox, 4, 0);
    grid->addWidget(depthLevels, 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("levels"), this), 4, 2);
    auto* excludeLabel = new QLabel(QStringLiteral("&Leave out names matching:"), this);
    // The buddy makes Alt+L in the label's text move the focus to the mask edit.
    excludeLabel->setBuddy(excludeEdit);

    auto* note = new QLabel(QStringLiteral("A unit of size is 1024 of the one before it. Size and "
                                           "date limits choose what is listed; folder sizes still "
                                           "count everything below them. Days are local time."),
                            this);
    note->setWordWrap(true);

    buttons = named(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this),
                    "buttons");
    auto* all = new QVBoxLayout(this);
    all->addLayout(grid);
    all->addWidget(excludeLabel);
    all->addWidget(excludeEdit);
    all->addWidget(note);
    all->addWidget(buttons);

    // Runs after the controls are filled, so the value controls start enabled exactly where a
    // limit was on.
    enableWithBox(minSizeBox, {minSizeAmount, minSizeUnit});
    enableWithBox(maxSizeBox, {maxSizeAmount, maxSizeUnit});
    enableWithBox(modifiedFromBox, {modifiedFromDate});
    enableWithBox(modifiedBeforeBox, {modifiedBeforeDate});
    enableWithBox(depthBox, {depthLevels});
    // OK goes through okClick instead of accept, so the filters are validated before the dialog
    // closes.
    connect(buttons, &QDialogButtonBox::accepted, this, &FiltersDialog::okClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SearchFilters FiltersDialog::filters() const
{
    SearchFilters f;
    f.minSize = readSizeLimit(minSizeBox, minSizeAmount, minSizeUnit);
    f.maxSize = readSizeLimit(maxSizeBox, maxSizeAmount, maxSizeUnit);
    f.modifiedFrom = {modifiedFromBox->isChecked(), modifiedFromDate->date()};
    f.modifiedBefore = {modifiedBeforeBox->isChecked(), modifiedBeforeDate->date()};
    f.depthOn = depthBox->isChecked();
    f.maxDepth = depthLevels->value();
    // Surrounding spaces are dropped before the masks are checked and returned.
    f.excludeMasks = excludeEdit->text().trimmed();
    return f;
}

void FiltersDialog::okClick()
{
    const SearchFilters chosen = filters();
    QString fault;
    // The masks are checked first; filtersConflict runs only when they parse, and it yields an
    // empty text when the limits agree.
    if (const std::optional<SearchError> error = excludeMasksError(chosen.excludeMasks))
        fault = QStringLiteral("Names to leave out: ") + error->message();
    else
        fault = filtersConflict(chosen);
    if (!fault.isEmpty()) {
        // Returning here keeps the dialog open with every control as the user left it.
        ShowMessageDialog(fault, MessageKind::Error, mbOK, windowTitle());
        return;
    }
    // The signal carries the filters read by filters() above, emitted before accept() runs.
    Q_EMIT filtersAccepted(chosen);
    accept();
}
