/*
 * Turns a signed byte difference into one table shift; zero leaves the table alone.
 */
#include "EditShift.h"

#include "SentenceTable.h"

void ShiftTableForEdit(SentenceTable& table, int d, int selectionStart, int selectionEnd)
{
    if (d > 0)
        AdjustForInsert(table, d, selectionEnd - d);
    else if (d < 0)
        AdjustForDelete(table, -d, selectionStart);
}
