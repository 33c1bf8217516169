/*
 * Formats the stopwatch's nanoseconds as seconds for the stop message.
 */
#include "search/walk_stop.h"

#include "search/result_list.h"

QString WalkStop::elapsedText() const
{
    return elapsedSecondsText(double(stopwatch_.nsecsElapsed()) / 1e9, formats_);
}
