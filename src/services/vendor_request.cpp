/*
 * Posts a form to the vendor, first to VendorAddress(true, path) and, only when that fails with
 * PostFailure::Other, to VendorAddress(false, path). Cancellation or a certificate failure on the
 * first try, or any failure on the second, yields nullopt.
 */
#include "services/vendor_request.h"

#include "services/vendor_host.h"

std::optional<QString> PostToVendor(const QString& path, const QStringList& fields, int timeoutMs,
                                    const std::atomic<bool>* cancel)
{
    PostFormOptions options;
    options.timeoutMs = timeoutMs;
    options.caFile = CurrentVendorEndpoint().caFile;
    options.cancel = cancel;
    try {
        return PostForm(VendorAddress(true, path), fields, options);
    } catch (const PostFormError& error) {
        if (error.failure() != PostFailure::Other)
            return std::nullopt;
    }
    try {
        return PostForm(VendorAddress(false, path), fields, options);
    } catch (const PostFormError&) {
        return std::nullopt;
    }
}
