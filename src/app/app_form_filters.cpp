/*
 * Applies the user's search filters and name-check choices and shows what limits a search in a
 * status-bar panel. Both dialogs are modal; on acceptance the choice is written to the settings
 * first, and a failed write is reported without stopping the choice from taking effect.
 * setSearchFilters keeps the filters in filters_ and rebuilds the panel from them plus the two
 * walk switches of the Settings menu. An accepted name check is handed to a search started the
 * same way as the Start button. showListColumn hides and shows list columns while remembering each
 * hidden column's width.
 */
#include "app/app_form.h"

#include "app/elided_label.h"
#include "app/filters_dialog.h"
#include "app/name_check_dialog.h"
#include "listview/row_texts.h"
#include "session/app_settings.h"
#include "ui/message_dialog.h"

#include <QHeaderView>
#include <QTableView>

namespace {

// One shared string, so the text shown and the prefix length handed to setWholePrefix always
// agree.
const QString& filtersPrefix()
{
    static const QString text = QStringLiteral("Filters: ");
    return text;
}

} // namespace

void TAppForm::Filters1Click()
{
    auto* dialog = new FiltersDialog(filters_, this);
    dialog->setModal(true);
    connect(dialog, &FiltersDialog::filtersAccepted, this, [this](const SearchFilters& chosen) {
        // A failed write shows its error, yet the filters below still apply for this session.
        const QString error = settings.write(searchFilterSettings(chosen));
        if (!error.isEmpty())
            ShowMessageDialog(error, MessageKind::Error, mbOK, identity.AppProductName);
        setSearchFilters(chosen);
    });
    dialog->show();
}

void TAppForm::setSearchFilters(const SearchFilters& filters)
{
    filters_ = filters;
    showFiltersPanel();
}

void TAppForm::showFiltersPanel()
{
    QStringList parts = walkBoundsSummary(action(QStringLiteral("OneFileSystem1"))->isChecked(),
                                          action(QStringLiteral("FollowLinks1"))->isChecked());
    // The walk-switch parts come first; the filter summary is appended only when it has text.
    if (const QString filters = filtersSummary(filters_); !filters.isEmpty())
        parts << filters;
    const QString summary = parts.join(QStringLiteral(", "));
    // With nothing to summarise the panel is emptied and hidden rather than showing a bare prefix.
    if (summary.isEmpty()) {
        filtersPanel->clear();
        filtersPanel->setToolTip(QString());
        filtersPanel->hide();
        return;
    }
    filtersPanel->setWholePrefix(filtersPrefix().size());
    filtersPanel->setText(filtersPrefix() + summary);
    filtersPanel->setToolTip(QStringLiteral("Only entries that pass these filters are listed "
                                            "(Settings > Filters..., and the switches of the "
                                            "Settings menu):\n") +
                             summary);
    filtersPanel->show();
}

void TAppForm::CheckNamesandPaths1Click()
{
    // While a search runs the command does nothing and no dialog opens.
    if (searchRunning())
        return;
    auto* dialog = new NameCheckDialog(storedNameCheckChoice(settings), this);
    dialog->setModal(true);
    connect(dialog, &NameCheckDialog::checkAccepted, this, [this](const NameCheckChoice& choice) {
        const QString error = settings.write(nameCheckChoiceSettings(choice));
        if (!error.isEmpty())
            ShowMessageDialog(error, MessageKind::Error, mbOK, identity.AppProductName);
        // Checked again on acceptance: a search running by then is left alone and the stored
        // choice waits for a later start.
        if (searchRunning())
            return;
        // Set before Button1Click so the start it triggers can take the check along; cleared below
        // unless that start is pending.
        requestedCheck_ = choice;
        // Start as the button does: a folder is asked for when none is
        // chosen, and a bad filter or a missing folder starts nothing.
        Button1Click();
        // A start that waits for the previous worker takes the check along.
        if (!startPending_)
            requestedCheck_.reset();
    });
    dialog->show();
}

void TAppForm::showListColumn(int column, bool shown)
{
    QHeaderView* header = ListView1->horizontalHeader();
    // Already in the asked state: returning here keeps a second hide from overwriting the
    // remembered width with the 0 a hidden section measures.
    if (shown == !header->isSectionHidden(column))
        return;
    // The slot is indexed by logical column, with no range check; the reference makes the hide
    // write and the show read the same slot.
    int& hiddenWidth = hiddenColumnWidths_[size_t(column)];
    if (shown) {
        header->showSection(column);
        // Example: a column 140 wide is hidden, 140 is remembered, and showing it resizes it back
        // to 140.
        header->resizeSection(column, hiddenWidth);
    } else {
        hiddenWidth = header->sectionSize(column);
        header->hideSection(column);
    }
}
