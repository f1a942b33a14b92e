/*
 * Loads a schema's constraints, comments and identity columns from the dictionary views into maps
 * keyed by Oracle table name. The constraint rows come first; once they are all stored, each gets
 * an entry in the lookup by owner and name, and the key columns are attached through temporary
 * pointers. Comments and identity columns fill maps of their own and depend on none of this.
 */
#include "engine/schema/source_constraints.h"

#include <functional>
#include <memory>

#include "platform/error.h"

namespace qm::engine {

namespace {

// A null cell reads as empty text, so the callers below need no null test of their own.
std::string textOf(const db::Cursor& cursor, size_t i) {
    const db::Value& v = cursor.value(i);
    return v.isNull() ? std::string() : v.toText();
}

// Each row of `sql`; nothing when the view is not there.
void eachRow(db::Session& source, const std::string& sql,
             const std::function<void(const db::Cursor&)>& row) {
    std::unique_ptr<db::Cursor> cursor;
    try {
        // Only a missing table or view ends quietly here; other errors from the query, and
        // whatever fetch throws later, reach the caller.
        cursor = source.query(sql);
    } catch (const NoSuchTable&) {
        return;
    }
    while (cursor->fetch())
        row(*cursor);
}

}  // namespace

const SourceConstraint* SourceConstraints::find(const std::string& owner,
                                                const std::string& name) const {
    // The lookup goes through table name and index rather than a stored pointer, so it still holds
    // after the whole structure is copied or moved. The pointer returned points into byTable and
    // lasts only as long as that table's list is unchanged.
    const auto place = places.find({owner, name});
    return place == places.end() ? nullptr : &of(place->second.first)[place->second.second];
}

const std::vector<SourceConstraint>& SourceConstraints::of(const std::string& table) const {
    // Static, because the function returns a reference that must outlive the call for a table
    // without constraints.
    static const std::vector<SourceConstraint> none;
    const auto it = byTable.find(table);
    return it == byTable.end() ? none : it->second;
}

SourceConstraints readSourceConstraints(db::Session& source) {
    SourceConstraints schema;
    // By owner and name, for the columns that follow.
    std::map<std::pair<std::string, std::string>, SourceConstraint*> named;
    eachRow(source,
            "select owner, table_name, constraint_name, constraint_type, status, \"DEFERRABLE\", "
            "validated, search_condition, r_owner, r_constraint_name, delete_rule, index_name "
            "from user_constraints where constraint_type in ('P','U','R','C') "
            "order by table_name, constraint_name",
            [&](const db::Cursor& c) {
                SourceConstraint k;
                k.owner = textOf(c, 0);
                k.table = textOf(c, 1);
                k.name = textOf(c, 2);
                const std::string type = textOf(c, 3);
                k.type = type.empty() ? 'C' : type[0];
                // An empty status or validated cell counts as enabled and validated, while an
                // empty deferrable cell counts as not deferrable.
                k.enabled = textOf(c, 4) != "DISABLED";
                k.deferrable = textOf(c, 5) == "DEFERRABLE";
                k.validated = textOf(c, 6) != "NOT VALIDATED";
                k.condition = textOf(c, 7);
                k.parentOwner = textOf(c, 8);
                k.parentConstraint = textOf(c, 9);
                k.deleteRule = textOf(c, 10);
                k.indexName = textOf(c, 11);
                // The map key is copied from k.table before push_back moves the strings out of k.
                schema.byTable[k.table].push_back(std::move(k));
            });
    // This pass must wait until all constraints are stored: a later push_back could move a list's
    // elements and leave the pointers in `named` dangling.
    for (auto& [table, constraints] : schema.byTable) {
        for (size_t i = 0; i < constraints.size(); ++i) {
            SourceConstraint& k = constraints[i];
            // Keyed by table and constraint name, the two values that the key column query below
            // selects.
            named[{k.table, k.name}] = &k;
            schema.places[{k.owner, k.name}] = {table, i};
        }
    }
    eachRow(source,
            "select constraint_name, table_name, column_name, position from user_cons_columns "
            "order by constraint_name, position",
            [&](const db::Cursor& c) {
                const auto it = named.find({textOf(c, 1), textOf(c, 0)});
                // Rows arrive by position, so appending keeps the key's column order; columns of
                // constraints that were not loaded are passed over.
                if (it != named.end())
                    it->second->columns.push_back(textOf(c, 2));
            });
    eachRow(source, "select table_name, comments from user_tab_comments where comments is not null",
            [&](const db::Cursor& c) { schema.tableComments[textOf(c, 0)] = textOf(c, 1); });
    eachRow(source,
            "select table_name, column_name, comments from user_col_comments "
            "where comments is not null",
            [&](const db::Cursor& c) {
                schema.columnComments[textOf(c, 0)][textOf(c, 1)] = textOf(c, 2);
            });
    eachRow(source, "select table_name, column_name, generation_type from user_tab_identity_cols",
            [&](const db::Cursor& c) {
                schema.identity[textOf(c, 0)] = {textOf(c, 1), textOf(c, 2) == "ALWAYS"};
            });
    return schema;
}

}  // namespace qm::engine
