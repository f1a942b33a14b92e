/*
 * Builds the ALLTYPES table in the fake Oracle database together with the large values its first
 * row holds. The text and byte generators feed three accessors, and these supply both the insert
 * statement and the values a test can compare with what it reads back. Each accessor builds its
 * value on first use and then returns the same object, so references stay valid until the program
 * ends.
 */
#include "oci/all_types.h"
#include "support/sample_source.h"

namespace qm::test {

std::string repeatText(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

std::string patternBytes(size_t n) {
    std::string out(n, '\0');
    // The bytes run 3, 10, 17 and so on, reaching 255 at i = 36. As 7 and 256 share no factor,
    // each run of 256 bytes holds every value once, so zero bytes occur within the data.
    for (size_t i = 0; i < n; ++i)
        out[i] = static_cast<char>((i * 7 + 3) % 256);
    return out;
}

std::string hexLiteral(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out = "X'";
    // The loop variable must be unsigned: where char is signed, 0xFF would be negative and the
    // shift would give an index before the start of the digits. Here it gives 15 and 15, hence FF.
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 15];
    }
    return out + "'";
}

const std::string& allTypesClob() {
    static const std::string text = repeatText("Chapter – naïve café, 東京, 🚀. ", 300);
    return text;
}

const std::string& allTypesNclob() {
    static const std::string text = repeatText("Ünwetter ⚡ ", 500);
    return text;
}

const std::string& allTypesBlob() {
    static const std::string bytes = patternBytes(70000);
    return bytes;
}

// Row 1 is inserted without a column list, so its values must follow the order of the definitions;
// a new column needs a value at the same place. N_BIG gets 38 digits, more than a 64-bit integer
// or a double holds exactly.
void addAllTypesTable(FakeOracleDb& db) {
    db.addTable("ALLTYPES", {{"ID", "NUMBER(10)"},
                             {"N_PLAIN", "NUMBER"},
                             {"N_DEC", "NUMBER(12,2)"},
                             {"N_BIG", "NUMBER(38)"},
                             {"V", "VARCHAR2(40)"},
                             {"NV", "NVARCHAR2(20)"},
                             {"C", "CHAR(5)"},
                             {"D", "DATE"},
                             {"TS", "TIMESTAMP(6)"},
                             {"TSLTZ", "TIMESTAMP(6) WITH LOCAL TIME ZONE"},
                             {"TSTZ", "TIMESTAMP(6) WITH TIME ZONE"},
                             {"IYM", "INTERVAL YEAR(2) TO MONTH"},
                             {"IDS", "INTERVAL DAY(2) TO SECOND(6)"},
                             {"BD", "BINARY_DOUBLE"},
                             {"BF", "BINARY_FLOAT"},
                             {"R", "RAW(16)"},
                             {"CL", "CLOB"},
                             {"NCL", "NCLOB"},
                             {"BL", "BLOB"}});
    db.exec("insert into ALLTYPES values(1, 12345678901, 0.5, " +
            exactNumber("12345678901234567890123456789012345678") +
            ", 'naïve café, 東京, 🚀', 'Ünwetter ⚡', 'ab', '2024-03-01 12:34:56',"
            " '2024-03-01 12:34:56.123456', '2024-03-01 12:00:00.000000',"
            " '2024-03-01 01:30:00.250000 +05:30', '+02-03', '+01 02:03:04.500000',"
            " 3.25, 0.1, X'00FF10', " +
            sqlQuote(allTypesClob()) + ", " + sqlQuote(allTypesNclob()) + ", " +
            hexLiteral(allTypesBlob()) + ")");
    db.exec("insert into ALLTYPES (ID) values(2)");
}

}  // namespace qm::test
