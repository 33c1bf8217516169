// widgets.h and Qt Test with its Qt Gui and Qt Widgets parts, for the test
// programs of windows.
#pragma once

#include "widgets.h"

#include <QtTest/qsignalspy.h>
#include <QtTest/qtest.h>
