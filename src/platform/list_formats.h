#pragma once

#include <QString>

namespace platform {

// The C library's date and time formats (D_FMT, T_FMT, T_FMT_AMPM) made fit
// for the list's date text, which DateTextFormat writes and reads back:
//  - the aliases %D %F %T %R %r %h are spelled out (%r from the 12-hour
//    format, "%I:%M:%S %p" when the locale gives none);
//  - %E and %O forms are read as their plain counterparts (%Ey as %y, %OH
//    as %H, ...), so numbers show in ASCII digits;
//  - %Z and %z go together with one blank next to them, as does every
//    conversion the list has no use for (%j, %U, ...); %n and %t are blanks.
// Only the conversions %d %e %m %y %Y %C %b %B %a %A %H %k %I %l %M %p %P
// remain, with the "-" flag where it was given.

// The date format; "%Y-%m-%d" when nothing usable is left.
QString listDateFormat(const QString& dateFormat);

// The time format with hours and minutes only. %S goes together with the
// unit text written right after it ("%M分%S秒" gives "%M分", "%M분 %S초"
// gives "%M분"), or else with the text between it and the conversion before
// it (the ":" of "%M:%S", the label of a locale that writes the label
// first). Without two distinct AM/PM markers (hasAmPmMarkers false) a 12-hour
// format becomes a 24-hour one, since its hours could not be read back.
// "%H:%M" when no hour and minute are left.
QString listTimeFormat(const QString& timeFormat, const QString& ampmFormat, bool hasAmPmMarkers);

} // namespace platform
