// The table both the driver tests and the conversion tests read: one column of every
// Oracle type of the type table, a row full of awkward values (non-ASCII text, LOBs large
// enough to come in several pieces, bytes 0x00 and 0xFF) and a row of NULLs.
#pragma once

#include <string>

#include "oci/fake_oracle_db.h"

namespace qm::test {

std::string repeatText(const std::string& s, int n);
std::string patternBytes(size_t n);
std::string hexLiteral(const std::string& bytes);

const std::string& allTypesClob();
const std::string& allTypesNclob();
const std::string& allTypesBlob();

// Creates ALLTYPES with row 1 (every column set) and row 2 (only ID).
void addAllTypesTable(FakeOracleDb& db);

}  // namespace qm::test
