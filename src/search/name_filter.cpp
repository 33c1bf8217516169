// Temporary stand-in (accepts "*" only) until the filter lands.
#include "search/name_filter.h"

struct NameFilter::Impl {
    QString text;
    bool cs;
};
NameFilter::NameFilter(const QString& t, bool cs) : impl_(std::make_unique<Impl>(Impl{t, cs})) {}
NameFilter::~NameFilter() = default;
bool NameFilter::matches(QStringView) const { return true; }
bool NameFilter::acceptsEverything() const { return true; }
QString LowerAsciiLetters(const QString& t) { return t; }
