#pragma once
// Bringing the draws of a result file into the history: a complete file replaces it (--import), a file of
// any stretch of draws is merged into it (--merge). Both are planned first, so that a report can be
// printed before, or instead of, any change.
#include <optional>
#include <string>
#include <vector>

#include "data/draw_history.h"
#include "data/result_file.h"

namespace data {

struct Correction {
  int index = 0;
  DrawRecord before{}, after{};
};

struct HistoryChange {
  int first = 0, last = -1;  // the file's stretch of draw indices
  int added = 0;             // draws after the stored newest
  int equal = 0;             // stored and equal
  int dropped = 0;           // stored draws after the file's last (a complete file that is shorter)
  std::vector<Correction> corrections;
  bool fresh = false;                  // there was no history before: every draw is told as read, none as corrected
  std::optional<DrawHistory> history;  // the history afterwards
};

// The file as the whole history: it starts with the first draw and holds 208..32767 draws. Compared with
// stored for the report.
std::optional<HistoryChange> PlanImport(const DrawHistory& stored, const ResultFile& file, const std::string& fileName,
                                        std::string* error);
// The file's draws merged into stored: those after the newest are appended (they must follow on without
// a gap), equal ones are skipped and differing ones corrected. A row of six zeros never erases numbers.
std::optional<HistoryChange> PlanMerge(const DrawHistory& stored, const ResultFile& file, const std::string& fileName,
                                       std::string* error);

// The report's lines on a change: the stretch, the counts and each correction as
// "date: old numbers -> new numbers".
std::vector<std::string> DescribeChange(const HistoryChange& change);

}  // namespace data
