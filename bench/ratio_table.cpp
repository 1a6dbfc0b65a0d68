/*
 * Runs the benchmarks' usual console output while noting CPU times by name in nanoseconds, then
 * sets those times side by side as a Markdown table. The table looks its rows up by exact
 * benchmark name, so it has to be printed after the runs have been reported.
 */
#include "ratio_table.h"

#include <cstdio>

namespace bench {

namespace {

double toNanoseconds(double value, benchmark::TimeUnit unit) {
    switch (unit) {
        case benchmark::kSecond: return value * 1e9;
        case benchmark::kMillisecond: return value * 1e6;
        case benchmark::kMicrosecond: return value * 1e3;
        case benchmark::kNanosecond: break;
    }
    return value;
}

// The unit is picked before rounding: 1500 gives "1.50 µs", but 999.6 still gives "1000 ns".
std::string formatTime(double ns) {
    char text[32];
    if (ns >= 1e6)
        std::snprintf(text, sizeof text, "%.2f ms", ns / 1e6);
    else if (ns >= 1e3)
        std::snprintf(text, sizeof text, "%.2f µs", ns / 1e3);
    else
        std::snprintf(text, sizeof text, "%.0f ns", ns);
    return text;
}

}  // namespace

void TimeKeepingReporter::ReportRuns(const std::vector<Run>& runs) {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
        if (run.error_occurred) continue;
        const std::string name = run.run_name.str();
        const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
        // Repetitions share one name, so a later iteration overwrites an earlier one until a
        // median arrives and locks the entry. Other aggregates, such as the mean, are skipped.
        if (!median && (run.run_type != Run::RT_Iteration || fromMedian_[name])) continue;
        nanoseconds_[name] = toNanoseconds(run.GetAdjustedCPUTime(), run.time_unit);
        fromMedian_[name] = median;
    }
}

void printTable(std::ostream& out, const std::vector<TableRow>& rows,
                const std::map<std::string, double>& nanoseconds) {
    out << "\n| Operation | Time | Baseline | Baseline time | Ratio | Goal |\n"
        << "|---|---:|---|---:|---:|---:|\n";
    for (const TableRow& row : rows) {
        const auto measured = nanoseconds.find(row.measured);
        if (measured == nanoseconds.end()) continue;
        out << "| " << row.label << " | " << formatTime(measured->second) << " | ";
        const auto baseline = nanoseconds.find(row.baseline);
        if (baseline == nanoseconds.end()) {
            // Four empty cells keep the row at the header's six columns.
            out << "| | | |\n";
            continue;
        }
        // The goal is compared with the unrounded ratio: 2004 ns over 1000 ns with goal 2 prints
        // "2.00 | ≤ 2.0 (missed)".
        const double ratio = measured->second / baseline->second;
        char figures[64];
        std::snprintf(figures, sizeof figures, "%.2f | ≤ %.1f%s", ratio, row.goal,
                      ratio <= row.goal ? "" : " (missed)");
        out << row.baselineLabel << " | " << formatTime(baseline->second) << " | " << figures << " |\n";
    }
}

}  // namespace bench
