// core.h and Qt Test, for the test programs that link Qt Core only.
#pragma once

#include "core.h"

#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>
