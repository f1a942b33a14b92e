/*
 * Translates stored settings into the values a run works with, checking the job count and giving
 * unknown entries a fallback. runPlanOf ties it together: it reads the job count, shapes the table
 * options, plans the tables and takes the per-table settings from tableSettings.
 */
#include "engine/settings/conversion_settings.h"

#include <algorithm>
#include <memory>

#include "engine/table_shaping.h"

#include "platform/error.h"
#include "platform/text.h"

namespace qm::engine {

const std::vector<std::string>& characterSetEntries() {
    static const std::vector<std::string> entries = {
        "Default", "armscii8", "ascii", "big5", "binary", "cp1250", "cp1251", "cp1256", "cp1257",
        "cp850", "cp852", "cp866", "cp932", "dec8", "eucjpms", "euckr", "gb2312", "gbk", "geostd8",
        "greek", "hebrew", "hp8", "keybcs2", "koi8r", "koi8u", "latin1", "latin2", "latin5",
        "latin7", "macce", "macroman", "sjis", "swe7", "tis620", "ucs2", "ujis", "utf8",
        // Appended after the original 37 so stored indexes keep their meaning.
        "utf8mb4"};
    return entries;
}

int characterSetIndex(const std::string& name) {
    const std::vector<std::string>& entries = characterSetEntries();
    const auto it = std::find(entries.begin(), entries.end(), name);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
}

int parallelJobs(const std::string& jobs) {
    const std::optional<int> n = text::toInt(text::trim(jobs));
    // Text that toInt cannot read fails the same way as 0 or a number above kMostJobs, and the
    // message quotes it untrimmed.
    if (!n || *n < 1 || *n > RunPlan::kMostJobs)
        throw Error("Parallel jobs must be a whole number from 1 to " +
                    std::to_string(RunPlan::kMostJobs) + ", not \"" + jobs + "\"");
    return *n;
}

ExistingTable existingTableMode(int entry) {
    if (entry == 0)
        return ExistingTable::Overwrite;
    if (entry == 2)
        return ExistingTable::Skip;
    // 1, the -1 of no choice and any other number end here, so only an explicit 0 overwrites a
    // table.
    return ExistingTable::Merge;
}

TableSettings tableSettings(const ConversionSettings& settings) {
    const bool named = characterSetIndex(settings.mysql.charset) > 0;
    return {existingTableMode(settings.existingTables),
            !settings.skipIndexes,
            !settings.definitionsOnly,
            named ? settings.mysql.charset : std::string(),
            settings.verify,
            settings.keepConstraints};
}

RunPlan runPlanOf(const ConversionSettings& settings, const std::vector<std::string>& tables,
                  std::vector<std::string> missing, bool verifyOnly) {
    RunPlan plan;
    plan.jobs = parallelJobs(settings.jobs);
    auto shaping = std::make_shared<const CopyShaping>(copyShapingOf(settings.copyOptions));
    // Needs shaping->tableNames, so it has to run before the pointer is moved into plan.table
    // below.
    plan.tables = planTables(tables, settings.upperCase, shaping->tableNames);
    plan.missing = std::move(missing);
    // Replaces the whole of plan.table, so the shaping and the verify flag must be set after it.
    plan.table = tableSettings(settings);
    if (!shaping->empty())
        plan.table.shaping = std::move(shaping);
    // A verify-only run switches verifying on, but a false verifyOnly leaves the setting's own
    // choice alone.
    plan.table.verify |= verifyOnly;
    plan.verifyOnly = verifyOnly;
    plan.splitRows = settings.splitRows;
    return plan;
}

}  // namespace qm::engine
