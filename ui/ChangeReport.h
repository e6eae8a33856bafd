#pragma once

class ChecksumList;

// Tells the user, in one message, which listed files the last read of the list found changed or not
// there (ChangesMessageText, the files in its detail area); says nothing when all are unchanged or new.
// Start-up calls it after its read, the pane after each 「再計算」.
void ReportChanges(const ChecksumList& list);
