#include "search/walk_rules.h"

#include "platform/path_codec.h"

void WalkRules::prepare(SearchOptions options)
{
    options_ = std::move(options);
    options_.filterText = searchFilterText(options_.filterText, options_.caseSensitive);
    const QString text =
        options_.caseSensitive ? options_.filterText : lowerAsciiLetters(options_.filterText);
    filter_ = std::make_unique<NameFilter>(text, options_.caseSensitive);
    // An invalid item ends the search before it lists anything.
    filter_->checkItems();
    acceptsAll_ = filter_->acceptsEverything();
    excludes_.clear();
    for (const QString& mask : options_.excludeMasks)
        excludes_.emplace_back(mask); // an invalid mask ends the search here
}

bool WalkRules::accepts(std::string_view bytes)
{
    if (acceptsAll_)
        return true;
    nameText_ = platform::decodePath(bytes);
    return filter_->matches(nameText_);
}

bool WalkRules::excluded(std::string_view bytes)
{
    if (excludes_.empty())
        return false;
    excludeText_ = platform::decodePath(bytes);
    for (const Mask& mask : excludes_)
        if (mask.matches(excludeText_))
            return true;
    return false;
}

std::function<bool(std::string_view)> WalkRules::excludedOnThisThread()
{
    if (excludes_.empty())
        return nullptr;
    return [this](std::string_view name) { return excluded(name); };
}

std::function<bool(std::string_view)> WalkRules::excludedOnAnyThread() const
{
    if (excludes_.empty())
        return nullptr;
    // Masks of its own: a read-ahead thread left in a call that does not
    // return may use them after the walk has ended. prepare() checked them.
    auto masks = std::make_shared<std::vector<Mask>>();
    for (const QString& mask : options_.excludeMasks)
        masks->emplace_back(mask);
    return [masks](std::string_view name) {
        const QString text = platform::decodePath(name);
        for (const Mask& mask : *masks)
            if (mask.matches(text))
                return true;
        return false;
    };
}
