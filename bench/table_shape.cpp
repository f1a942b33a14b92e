/*
 * Keeps the list of selectable shapes and derives lookups, names and SQL text from it. The two
 * lookups and shapeNames walk tableShapes, so a shape added there is found and listed by all
 * three. The SQL builders work on the shape they are given, listed or not, and keep its column
 * order.
 */
#include "bench/table_shape.h"

#include <stdexcept>

#include "engine/sql_text.h"
#include "engine/type_map.h"

namespace qm::bench {

const std::vector<const TableShape*>& tableShapes() {
    // Holds pointers to the shapes that the accessors return by reference, so those objects must
    // outlive this list.
    static const std::vector<const TableShape*> shapes = {&typicalShape(), &wideShape(),
                                                          &lobShape()};
    return shapes;
}

const TableShape* shapeNamed(std::string_view name) {
    for (const TableShape* shape : tableShapes()) {
        if (shape->name == name)
            return shape;
    }
    return nullptr;
}

const TableShape* shapeOfSourceTable(std::string_view table) {
    for (const TableShape* shape : tableShapes()) {
        if (shape->sourceTable == table)
            return shape;
    }
    return nullptr;
}

std::string shapeNames() {
    std::string names;
    for (const TableShape* shape : tableShapes()) {
        if (!names.empty())
            names += ", ";
        names += shape->name;
    }
    return names;
}

bool isBinary(const SourceColumn& column) {
    return column.dataType == "BLOB";
}

std::string createTableSql(const TableShape& shape, const std::string& mysqlName,
                           const std::string& primaryKey) {
    // The parameter hides the quoting function of the same name, hence the engine:: prefix here
    // and below.
    std::string sql = "CREATE TABLE " + engine::mysqlName(mysqlName) + " (";
    bool first = true;
    for (const SourceColumn& c : shape.columns) {
        const std::string type =
            engine::mysqlTypeText({c.dataType, c.length, c.precision, c.scale});
        // Without this stop, a column with no type would end up in the statement.
        if (type.empty())
            throw std::logic_error("the type table has no rule for " + c.dataType);
        if (!first)
            sql += ", ";
        first = false;
        // Nothing is put between name and type, so any space has to come from the type text.
        sql += engine::mysqlName(c.name) + type;
    }
    if (!primaryKey.empty())
        sql += ", PRIMARY KEY (" + engine::mysqlName(primaryKey) + ")";
    return sql + ") DEFAULT CHARSET=utf8mb4";
}

std::string mysqlColumnList(const TableShape& shape) {
    std::string list;
    for (const SourceColumn& c : shape.columns) {
        if (!list.empty())
            list.push_back(',');
        list += engine::mysqlName(c.name);
    }
    return list;
}

}  // namespace qm::bench
