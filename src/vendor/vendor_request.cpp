/*
 * Sends one vendor post, first over https and then over http only when the secure attempt failed
 * for a reason other than certificate or cancel. The endpoint's time-out, when set, replaces the
 * caller's, and its certificate file goes to both attempts.
 */
#include "vendor/vendor_request.h"

#include "vendor/vendor_host.h"

std::optional<QString> postToVendor(const QString& path, const QStringList& fields, int timeoutMs,
                                    const std::atomic<bool>* cancel)
{
    const VendorEndpoint& endpoint = currentVendorEndpoint();
    PostFormOptions options;
    options.timeoutMs = endpoint.timeoutMs >= 0 ? endpoint.timeoutMs : timeoutMs;
    options.caFile = endpoint.caFile;
    options.cancel = cancel;
    try {
        return PostForm(vendorAddress(true, path), fields, options);
    } catch (const PostFormError& error) {
        // Certificate and Cancelled failures end the request here; only Other falls through to the
        // plain attempt.
        if (error.failure() != PostFailure::Other)
            return std::nullopt;
    }
    try {
        return PostForm(vendorAddress(false, path), fields, options);
    } catch (const PostFormError&) {
        return std::nullopt;
    }
}
