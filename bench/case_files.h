// A part's sample source and LOAD DATA file, written when the part starts and removed when
// it ends, however it ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "bench/removed_at_end.h"
#include "bench/sample_source_file.h"
#include "bench/table_shape.h"

namespace qm::bench {

class CaseFiles {
public:
    // The source holds `tables`; the LOAD DATA file rows 1 to `rows` of `shape` (tables of
    // one shape hold the same rows, so one file feeds all their loads), in the order of
    // `order` when it is given (it then holds each of them once). Named after `name`, blanks
    // as '-', in `work`.
    CaseFiles(const std::filesystem::path& work, const std::string& name,
              const std::vector<SourceTable>& tables, const TableShape& shape, int64_t rows,
              std::span<const int64_t> order = {});

    const std::filesystem::path source;
    const std::filesystem::path tsv;

private:
    RemovedAtEnd sourceFile_;
    RemovedAtEnd tsvFile_;
};

}  // namespace qm::bench
