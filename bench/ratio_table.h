#pragma once
// A console reporter that also keeps each benchmark's CPU time per iteration, and the table
// that sets each measured operation beside its baseline.

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace bench {

struct TableRow {
    const char* label;
    const char* measured;            // a benchmark name
    const char* baselineLabel = "";  // none for a figure kept only for the record
    const char* baseline = "";
    double goal = 0;  // the largest acceptable measured / baseline
};

class TimeKeepingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;
    // Nanoseconds per iteration by benchmark name; a median, when repetitions made one, wins.
    const std::map<std::string, double>& nanoseconds() const { return nanoseconds_; }

private:
    std::map<std::string, double> nanoseconds_;
    std::map<std::string, bool> fromMedian_;
};

// Prints, as a Markdown table, the rows whose benchmarks ran, marking a missed goal.
void printTable(std::ostream& out, const std::vector<TableRow>& rows, const std::map<std::string, double>& nanoseconds);

}  // namespace bench
