#include "app/app_form.h"

#include "app/not_read_dialog.h"
#include "app/save_dialog.h"
#include "export/not_read_export.h"
#include "platform/path_codec.h"
#include "search/skipped_entries.h"
#include "session/search_run.h"
#include "ui/message_dialog.h"

#include <QApplication>
#include <QLabel>

// What the window shows of the entries the last search could not read: the
// status panel with their count, the tooltip of a folder whose size misses
// some, and the Entries Not Read dialog.

namespace {

// "1 entry not read", "12,345 entries not read".
QString notReadCountText(qsizetype count, const platform::ProcessFormatSettings& formats)
{
    return GroupedNumberText(count, formats) +
           (count == 1 ? QStringLiteral(" entry not read") : QStringLiteral(" entries not read"));
}

std::vector<NotReadRow> notReadRows(const std::vector<SkippedEntries::Entry>& entries)
{
    std::vector<NotReadRow> rows;
    rows.reserve(entries.size());
    for (const SkippedEntries::Entry& e : entries)
        rows.push_back(NotReadRow{platform::decodePath(e.path), notReadReasonText(e.error)});
    return rows;
}

} // namespace

void TAppForm::showNotReadCount()
{
    // An opened list tells only how many entries its search could not read.
    const bool opened = listOrigin_ == ListOrigin::Opened;
    const qsizetype count = opened    ? qsizetype(listInfo_.notReadCount)
                            : search_ ? search_->skipped().count()
                                      : 0;
    if (count == 0) {
        notReadPanel->hide();
        notReadPanel->clear();
        return;
    }
    const QString text = notReadCountText(count, formats);
    if (opened) {
        notReadPanel->setText(text.toHtmlEscaped());
        notReadPanel->setToolTip(
            QStringLiteral("The search this list was saved from could not read them; the sizes "
                           "of the folders above them count only what could be read."));
        notReadPanel->show();
        return;
    }
    notReadPanel->setText(QStringLiteral("<a href=\"#\">") + text.toHtmlEscaped() +
                          QStringLiteral("</a>"));
    notReadPanel->setToolTip(
        QStringLiteral("The sizes of the folders above them count only what could be read. "
                       "Click to list them (File > Entries Not Read...)."));
    notReadPanel->show();
}

QString TAppForm::notReadTip(qsizetype row) const
{
    QString tip = QStringLiteral("Not all of this folder could be read: its size counts only "
                                 "what could be read.");
    if (!search_ || listOrigin_ != ListOrigin::Search || row < 0 || row >= resultList.count())
        return tip;
    const std::vector<SkippedEntries::Entry> kept = search_->skipped().kept();
    const NotReadBelow below = notReadBelow(kept, platform::encodePath(resultList.fullNameAt(row)),
                                            search_->skipped().count());
    if (!below.first)
        return tip;
    tip += QLatin1Char('\n') + platform::decodePath(below.first->path) + QStringLiteral(": ") +
           notReadReasonText(below.first->error);
    if (below.count > 1)
        tip += (!below.atLeast
                    ? QStringLiteral("\n(and %1 more; File > Entries Not Read... lists them)")
                    : QStringLiteral("\n(and at least %1 more; File > Entries Not Read... "
                                     "lists the first of them)"))
                   .arg(GroupedNumberText(below.count - 1, formats));
    return tip;
}

void TAppForm::EntriesNotRead1Click()
{
    std::vector<NotReadRow> rows;
    qsizetype total = 0;
    if (listOrigin_ == ListOrigin::Opened) {
        // A list file keeps how many there were, not their paths.
        if (const qsizetype n = qsizetype(listInfo_.notReadCount); n > 0) {
            ShowMessageDialog(
                QStringLiteral("The search this list was saved from could not read "
                               "%1 %2; the list file does not keep their paths.")
                    .arg(GroupedNumberText(n, formats),
                         n == 1 ? QStringLiteral("entry") : QStringLiteral("entries")),
                MessageKind::Information, mbOK, QStringLiteral("Entries Not Read"));
            return;
        }
    } else if (search_) {
        total = search_->skipped().count();
        rows = notReadRows(search_->skipped().kept());
    }
    NotReadDialog::Actions actions;
    actions.copyLines = [this](const QStringList& lines) { copyLinesToClipboard(lines); };
    auto* dialog = new NotReadDialog(std::move(rows), total, {}, this);
    actions.exportRows = [this, dialog](const std::vector<NotReadRow>& shown, const QString& note) {
        const QString path = runSaveDialog(
            dialog, {QStringLiteral("txt"), QStringLiteral("Text File|*.txt|CSV File|*.csv|Any "
                                                           "File|*.*")});
        if (path.isEmpty())
            return;
        const NotReadFormat format = path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)
                                         ? NotReadFormat::Csv
                                         : NotReadFormat::Tabbed;
        const ExportResult result =
            exportNotReadList(path, shown, format, appFormats.listSeparator, note);
        if (!result.ok())
            ShowMessageDialog(result.message, MessageKind::Error, mbOK, identity.AppProductName);
        else
            QApplication::beep();
    };
    dialog->setActions(std::move(actions));
    dialog->show();
}
