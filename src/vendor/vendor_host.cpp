/*
 * Holds the single vendor endpoint in a function-local static, built on first use from the build's
 * TINDREL_VENDOR_HOST with default ports and time-out. Every reader goes through endpoint(); the
 * test guard swaps the whole value in and puts the previous one back on destruction.
 */
#include "vendor/vendor_host.h"

namespace {

VendorEndpoint& endpoint()
{
    // A function-local static is initialised once, even when the first calls come from several
    // threads.
    static VendorEndpoint current = [] {
        VendorEndpoint e;
        e.host = QStringLiteral(TINDREL_VENDOR_HOST);
        return e;
    }();
    return current;
}

} // namespace

QString VendorHost()
{
    return endpoint().host;
}

const VendorEndpoint& currentVendorEndpoint()
{
    return endpoint();
}

QString vendorAddress(bool secure, const QString& path)
{
    const VendorEndpoint& e = endpoint();
    const int port = secure ? e.httpsPort : e.httpPort;
    QString address = (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + e.host;
    if (port >= 0)
        address += QLatin1Char(':') + QString::number(port);
    return address + path;
}

ScopedVendorEndpointForTesting::ScopedVendorEndpointForTesting(VendorEndpoint replacement)
    : previous_(endpoint())
{
    endpoint() = std::move(replacement);
}

ScopedVendorEndpointForTesting::~ScopedVendorEndpointForTesting()
{
    endpoint() = std::move(previous_);
}
