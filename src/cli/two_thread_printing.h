#pragma once

#include "search/result_list.h"

class RecordPrinter;

// Prints the records from `from` up to `to` of a list that no longer grows,
// the next records the printer prints, formatting them on this thread and
// a second one: each copies a batch of `batch` records out of the list and
// formats it with a formatter of its own, and this thread hands the
// formatted batches to the printer in order. The bytes are those that
// printing record after record gives; after a failed write nothing more is
// printed.
void printOnTwoThreads(RecordPrinter& printer, const ResultList& results, qsizetype from,
                       qsizetype to, qsizetype batch);
