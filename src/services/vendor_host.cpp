/*
 * Returns the host name fixed at build time as a QString literal.
 */
#include "services/vendor_host.h"

QString VendorHost()
{
    return QStringLiteral(TINDREL_VENDOR_HOST);
}
