#include "app/not_read_dialog.h"

#include <QAbstractTableModel>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The rows as a two-column table: "Path", "Reason".
class NotReadModel : public QAbstractTableModel {
public:
    NotReadModel(const std::vector<NotReadRow>& rows, QObject* parent)
        : QAbstractTableModel(parent), rows_(rows)
    {
    }

    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : int(rows_.size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 2; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
            return QVariant();
        const NotReadRow& r = rows_[size_t(index.row())];
        return index.column() == 0 ? r.path : r.reason;
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return QVariant();
        return section == 0 ? QStringLiteral("Path") : QStringLiteral("Reason");
    }

private:
    const std::vector<NotReadRow>& rows_;
};

QString countText(qsizetype n)
{
    return n == 1 ? QStringLiteral("1 entry") : QStringLiteral("%1 entries").arg(n);
}

} // namespace

NotReadDialog::NotReadDialog(std::vector<NotReadRow> rows, qsizetype total, Actions actions,
                             QWidget* parent)
    : QDialog(parent), rows_(std::move(rows)), total_(std::max(total, qsizetype(rows_.size()))),
      actions_(std::move(actions))
{
    setObjectName(QStringLiteral("NotReadDialog"));
    setWindowTitle(QStringLiteral("Entries Not Read"));
    setAttribute(Qt::WA_DeleteOnClose);
    setSizeGripEnabled(true);
    resize(720, 420);

    QString summary =
        total_ == 0 ? QStringLiteral("The last search read every entry it met.")
                    : countText(total_) +
                          QStringLiteral(" could not be read in the last search; the sizes of the "
                                         "folders above them count only what could be read.");
    if (qsizetype(rows_.size()) < total_)
        summary += QLatin1Char(' ') + note();
    summaryLabel = new QLabel(summary, this);
    summaryLabel->setObjectName(QStringLiteral("summaryLabel"));
    summaryLabel->setWordWrap(true);

    auto* model = new NotReadModel(rows_, this);
    sorted_ = new QSortFilterProxyModel(this);
    sorted_->setSourceModel(model);
    sorted_->setSortCaseSensitivity(Qt::CaseInsensitive);
    view = new QTreeView(this);
    view->setObjectName(QStringLiteral("notReadView"));
    view->setRootIsDecorated(false);
    view->setUniformRowHeights(true);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    view->setModel(sorted_);
    view->setSortingEnabled(true);
    view->sortByColumn(-1, Qt::AscendingOrder); // the walk's order until a header is clicked
    view->header()->resizeSection(0, 480);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    copyButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    copyButton->setObjectName(QStringLiteral("copyButton"));
    exportButton = buttons->addButton(QStringLiteral("Export..."), QDialogButtonBox::ActionRole);
    exportButton->setObjectName(QStringLiteral("exportButton"));
    copyButton->setEnabled(!rows_.empty());
    exportButton->setEnabled(!rows_.empty());
    connect(copyButton, &QPushButton::clicked, this, &NotReadDialog::copy);
    connect(exportButton, &QPushButton::clicked, this, &NotReadDialog::exportList);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(view, 1);
    layout->addWidget(buttons);
}

QString NotReadDialog::note() const
{
    const qsizetype left = total_ - qsizetype(rows_.size());
    if (left <= 0)
        return QString();
    return QStringLiteral("Only the first %1 are listed; %2 more could not be read.")
        .arg(countText(qsizetype(rows_.size())), countText(left));
}

std::vector<NotReadRow> NotReadDialog::shownRows(bool selectedOnly) const
{
    std::vector<NotReadRow> out;
    const QItemSelectionModel* selection = view->selectionModel();
    for (int i = 0; i < sorted_->rowCount(); ++i) {
        const QModelIndex shown = sorted_->index(i, 0);
        if (selectedOnly && !selection->isRowSelected(i, QModelIndex()))
            continue;
        out.push_back(rows_[size_t(sorted_->mapToSource(shown).row())]);
    }
    return out;
}

void NotReadDialog::copy()
{
    const bool selected = view->selectionModel()->hasSelection();
    std::vector<NotReadRow> rows = shownRows(selected);
    QStringList lines = notReadLines(rows, NotReadFormat::Tabbed, QLatin1Char('\t'), false);
    if (!selected && !note().isEmpty())
        lines << note();
    if (actions_.copyLines && !lines.isEmpty())
        actions_.copyLines(lines);
}

void NotReadDialog::exportList()
{
    if (actions_.exportRows)
        actions_.exportRows(shownRows(false), note());
}
