#include "search/search_progress.h"

#include "search/result_list.h"

void SearchProgress::setFolder(std::string_view path)
{
    std::lock_guard<std::mutex> lock(mutex_);
    folder_.assign(path); // keeps its capacity: no allocation once grown
}

void SearchProgress::clear()
{
    examined_.store(0, std::memory_order_relaxed);
    std::lock_guard<std::mutex> lock(mutex_);
    folder_.clear();
}

std::string SearchProgress::folder() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return folder_;
}

QString searchProgressText(uint64_t examined, const QString& folder,
                           const platform::ProcessFormatSettings& formats)
{
    QString text = GroupedNumberText(qint64(examined), formats);
    text += examined == 1 ? QStringLiteral(" entry examined") : QStringLiteral(" entries examined");
    if (!folder.isEmpty())
        text += QStringLiteral(", reading ") + folder;
    return text;
}
