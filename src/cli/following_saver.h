#pragma once

#include "lists/saved_list.h"
#include "lists/saved_list_writer.h"
#include "session/background_job.h"

#include <QtGlobal>
#include <atomic>
#include <span>
#include <stop_token>
#include <string>

class ResultList;

// Writes the records of a list to a saved list while a search appends them,
// on a thread of its own, so that saving costs the search little. Writing
// stops before a record that waits for its folder total until it is filled
// in. The file is put in place by finish() only; a failure while writing
// stops the search (stopOnError) and finish() reports it; destroying the
// saver without finish() leaves no file and what the name held before.
class FollowingSaver {
public:
    FollowingSaver(const ResultList& results, std::atomic<bool>* stopOnError);
    ~FollowingSaver();
    FollowingSaver(const FollowingSaver&) = delete;
    FollowingSaver& operator=(const FollowingSaver&) = delete;

    // Makes the temporary file (path: bytes) and starts following the list.
    ListFileError begin(const std::string& path);

    // Once the appends have ended: waits until every record is written,
    // then writes info and the folders cut short and puts the file in
    // place.
    ListFileError finish(const SavedListInfo& info, std::span<const qsizetype> incompleteFolders);

    // Stops following and drops the temporary file.
    void discard();

private:
    void run(const std::stop_token& appendsEnded);

    const ResultList& results_;
    std::atomic<bool>* stopOnError_;
    SavedListWriter writer_; // the job's while it runs
    BackgroundJob job_;      // last: ended before what its work uses
};
