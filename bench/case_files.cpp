/*
 * Derives both file names from one stem, then writes the SQLite source and the TSV file in the
 * constructor's body. The members that remove the files are constructed before either write, so an
 * exception from a write still runs their destructors.
 */
#include "bench/case_files.h"

#include <algorithm>
#include <stdexcept>

#include "bench/parallel_context.h"
#include "bench/parallel_report.h"
#include "bench/tsv_file.h"

namespace qm::bench {

namespace {

std::string fileStem(std::string name) {
    std::replace(name.begin(), name.end(), ' ', '-');
    return name;
}

}  // namespace

CaseFiles::CaseFiles(const std::filesystem::path& work, const std::string& name,
                     const std::vector<SourceTable>& tables, const TableShape& shape, int64_t rows,
                     std::span<const int64_t> order)
    : source(work / (fileStem(name) + ".sqlite")),
      tsv(work / (fileStem(name) + ".tsv")),
      sourceFile_(source),
      tsvFile_(tsv) {
    int64_t total = 0;
    for (const SourceTable& t : tables)
        total += t.rows;
    progress(name + ": writing the source (" + withThousands(total) + " rows) ...");
    writeSampleSource(source, tables);
    if (order.empty()) {
        writeTsvFile(tsv, shape, rows);
    } else {
        // Only the length is compared: two entries for rows = 3 throw, after the source has been
        // written.
        if (order.size() != static_cast<size_t>(rows))
            throw std::invalid_argument(name + ": the order is not of the file's rows");
        writeTsvFile(tsv, shape, order);
    }
}

}  // namespace qm::bench
