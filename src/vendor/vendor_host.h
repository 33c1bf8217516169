#pragma once

#include <QString>

// Host name of the vendor's web site, fixed by the build
// (-DTINDREL_VENDOR_HOST=...). Every vendor address is built on it.
QString VendorHost();

// Where vendor requests go: the host, the ports of the two schemes and the
// certificates that the secure scheme trusts. The program always uses the
// build's host on the default ports with the system's certificate store;
// only tests replace it (ScopedVendorEndpointForTesting).
struct VendorEndpoint {
    QString host;
    int httpsPort = -1; // -1: the scheme's default port
    int httpPort = -1;
    QString caFile;     // PEM file of trusted certificates; empty: the system's store
    int timeoutMs = -1; // in place of every service's own time-out; -1: the service's
};

// The endpoint in use. Read from any thread; replaced only by tests, before
// any request starts.
const VendorEndpoint& currentVendorEndpoint();

// scheme + "://" + host (+ ":" + port when one is set) + path, scheme being
// "https" or "http".
QString vendorAddress(bool secure, const QString& path);

// Puts an endpoint in place of the build's for the guard's lifetime.
class ScopedVendorEndpointForTesting {
public:
    explicit ScopedVendorEndpointForTesting(VendorEndpoint endpoint);
    ~ScopedVendorEndpointForTesting();
    ScopedVendorEndpointForTesting(const ScopedVendorEndpointForTesting&) = delete;
    ScopedVendorEndpointForTesting& operator=(const ScopedVendorEndpointForTesting&) = delete;

private:
    VendorEndpoint previous_;
};
