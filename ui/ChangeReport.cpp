/*
 * Warns the user, in one box, about the changes found by a summary of the list's current snapshot.
 */
#include "ui/ChangeReport.h"

#include "messages/ChangeMessageText.h"
#include "store/ChangeSummary.h"
#include "store/ChecksumList.h"
#include "ui/MessageService.h"

void ReportChanges(const ChecksumList& list)
{
    const ChangeSummary summary = SummariseChanges(*list.Snapshot());
    if (summary.IsEmpty())
        return;
    MessageService::ShowMessageBox(QMessageBox::Warning, ChangesMessageText(summary), ChangesDetailText(summary));
}
