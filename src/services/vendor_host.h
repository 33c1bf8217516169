#pragma once

#include <QString>

// Host name of the vendor's web site, fixed by the build
// (-DTINDREL_VENDOR_HOST=...). Every vendor address is built on it.
QString VendorHost();
