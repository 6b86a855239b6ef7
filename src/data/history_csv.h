#pragma once
// CSV import and export: "draw,date,n1,n2,n3,n4,n5,n6", then one line a draw in index order.
#include <optional>
#include <string>
#include <string_view>

#include "data/draw_history.h"

namespace data {

// Checks every line before it builds anything; the first fault is reported as "FILE:LINE: reason".
std::optional<DrawHistory> ReadHistoryCsv(std::string_view text, const std::string& fileName, std::string* error);
std::string WriteHistoryCsv(const DrawHistory& history);

}  // namespace data
