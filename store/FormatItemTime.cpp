/*
 * Renders a CTime as padded month/day and clock time for item lists.
 */
#include "store/FormatItemTime.h"

QString FormatItemTime(CTime time)
{
    return QString::asprintf("%2d/%2d %02d:%02d:%02d", time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                             time.GetSecond());
}
