#!/usr/bin/env bash
# Builds the sample schema from its script into a scratch folder and checks that it is a
# schema the program can convert: the catalogue, column, index, key, constraint and
# comment queries the program sends run unchanged, the dictionary describes the data
# tables exactly, the rows keep every key and constraint the dictionary declares, every
# column type of the conversion table is present, and every value fits the MySQL column
# its type maps to. Prints each mismatch and exits non-zero when there is one.
#
# The constraint, comment and identity tables, and USER_TAB_COLUMNS' NULLABLE and
# DATA_DEFAULT, are checked where the file has them: a sample without them stands for a
# schema without constraints, comments or identity columns.
#
# Usage: check_sample.sh [path/to/hr_sample.sql]
# The sqlite3 shell is taken from $SQLITE3, else from PATH (Debian package sqlite3).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
sql=${1:-$here/hr_sample.sql}
sqlite=${SQLITE3:-sqlite3}

if ! command -v "$sqlite" >/dev/null 2>&1; then
    echo "check_sample: the sqlite3 shell '$sqlite' was not found (apt-get install sqlite3)" >&2
    exit 2
fi
if [[ ! -r $sql ]]; then
    echo "check_sample: cannot read $sql" >&2
    exit 2
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
db=$work/hr_sample.sqlite

failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

# One statement against the built file, rows on stdout as a|b|c. A statement that does
# not run ends the script: every later check would be meaningless.
q() {
    "$sqlite" -batch -bail -noheader -separator '|' "$db" "$1"
}

# True when the built file has the table $1, or the table $1 has the column $2.
has_table() {
    [[ $(q "select count(*) from sqlite_master where type = 'table' and name = '$1'") == 1 ]]
}
has_column() {
    [[ $(q "select count(*) from pragma_table_info('$1') where name = '$2'") == 1 ]]
}

# The rows of the statement $1 by the columns of its result named $2, $3 ... (any case),
# as a|b|c: what the program reads by field name, whatever else the result holds.
fields() {
    local sql=$1
    shift
    "$sqlite" -batch -bail -header -separator '|' "$db" "$sql" | awk -F'|' -v want="$*" '
        NR == 1 {
            n = split(tolower(want), names, " ")
            for (i = 1; i <= NF; i++) at[tolower($i)] = i
            for (j = 1; j <= n; j++) {
                if (!(names[j] in at)) {
                    print "check_sample: the result has no column " names[j] > "/dev/stderr"
                    exit 1
                }
            }
            next
        }
        { line = ""; for (j = 1; j <= n; j++) line = line (j > 1 ? "|" : "") $(at[names[j]]); print line }'
}

# Fails with $1 when the statement $2 returns any row; the rows are shown.
expect_none() {
    local rows
    rows=$(q "$2")
    if [[ -n $rows ]]; then
        fail "$1"
        printf '      %s\n' "${rows//$'\n'/$'\n'      }" >&2
    fi
}

# The texts the program sends, exactly (runs of blanks included).
catalogue_query="select  table_name   from   user_tables order by table_name"
column_query() {
    printf "select * from user_tab_columns where table_name = '%s' order by column_id" "$1"
}
index_query() {
    printf "select   i.index_name key_name,i.uniqueness,C.Column_Name Column_name,c.column_position  Seq_in_index  from   user_indexes   i,user_ind_columns   c   where   i.index_name=c.index_name   and   i.table_name='%s'   order   by     i.index_name,c.column_position" "$1"
}
# DEFERRABLE is a reserved word in SQLite, so the constraint query names that column in
# double quotes, "DEFERRABLE", which Oracle reads as the same column.
constraint_query="select owner, table_name, constraint_name, constraint_type, status, \"DEFERRABLE\", validated, search_condition, r_owner, r_constraint_name, delete_rule, index_name from user_constraints where constraint_type in ('P','U','R','C') order by table_name, constraint_name"
constraint_column_query="select constraint_name, table_name, column_name, position from user_cons_columns order by constraint_name, position"
table_comment_query="select table_name, comments from user_tab_comments where comments is not null"
column_comment_query="select table_name, column_name, comments from user_col_comments where comments is not null"
identity_query="select table_name, column_name, generation_type from user_tab_identity_cols"

echo "Building $(basename "$sql")"
if ! "$sqlite" -batch -bail "$db" <"$sql"; then
    echo "FAIL: $sql does not build" >&2
    exit 1
fi

dictionary="'user_tables','user_tab_columns','user_indexes','user_ind_columns','user_constraints',
  'user_cons_columns','user_tab_comments','user_col_comments','user_tab_identity_cols'"

# --- the catalogue -------------------------------------------------------------------
echo "Checking the table catalogue"
mapfile -t tables < <(q "$catalogue_query")
expected="AUDIT_EMPTY COUNTRIES DEPARTMENTS DOCUMENTS EMPLOYEES EVENTS JOBS JOB_HISTORY LOCATIONS MEASUREMENTS"
if [[ "${tables[*]}" != "$expected" ]]; then
    fail "the catalogue lists '${tables[*]}', expected '$expected'"
fi
expect_none "data tables missing from user_tables" \
    "select name from sqlite_master where type = 'table' and name not in ($dictionary)
       and name not like 'sqlite%' except select table_name from user_tables"
expect_none "user_tables names tables that do not exist" \
    "select table_name from user_tables except select name from sqlite_master where type = 'table'"
expect_none "user_tables lists a table twice" \
    "select table_name from user_tables group by table_name having count(*) > 1"
expect_none "a dictionary name is not in upper case" \
    "select table_name from user_tables where table_name <> upper(table_name)
     union all select column_name from user_tab_columns where column_name <> upper(column_name)
     union all select index_name from user_indexes where index_name <> upper(index_name)"

# --- the columns ---------------------------------------------------------------------
echo "Checking the column dictionary"
# The Oracle type text each dictionary row stands for; the data tables must declare
# exactly this, because the sample driver reads values by the declared type.
declared_types="
  with d as (
    select table_name, column_name, column_id, data_type, data_length,
      case
        when data_type = 'NUMBER' and data_precision is null and data_scale is null then 'NUMBER'
        when data_type = 'NUMBER' and data_precision is null and data_scale = 0 then 'INTEGER'
        when data_type = 'NUMBER' and data_scale = 0 then 'NUMBER(' || data_precision || ')'
        when data_type = 'NUMBER' then 'NUMBER(' || data_precision || ',' || data_scale || ')'
        when data_type in ('VARCHAR2', 'CHAR', 'RAW') then data_type || '(' || data_length || ')'
        when data_type = 'NVARCHAR2' then 'NVARCHAR2(' || (data_length / 2) || ')'
        else data_type
      end as declared
    from user_tab_columns)"
actual_columns="select t.table_name, p.name, p.type, p.cid + 1
                from user_tables t, pragma_table_info(t.table_name) p"
expect_none "data table columns that the dictionary lacks or describes differently (table|column|declared type|position)" \
    "$declared_types $actual_columns except select table_name, column_name, declared, column_id from d"
expect_none "dictionary rows that match no data table column (table|column|type text|column_id)" \
    "$declared_types select table_name, column_name, declared, column_id from d except $actual_columns"
expect_none "dictionary lengths Oracle would not give (table|column|type|length)" \
    "select table_name, column_name, data_type, data_length from user_tab_columns where
       case data_type
         when 'NUMBER' then data_length <> 22
         when 'DATE' then data_length <> 7
         when 'TIMESTAMP(6)' then data_length <> 11
         when 'TIMESTAMP(6) WITH TIME ZONE' then data_length <> 13
         when 'TIMESTAMP(6) WITH LOCAL TIME ZONE' then data_length <> 11
         when 'CLOB' then data_length <> 4000
         when 'NCLOB' then data_length <> 4000
         when 'BLOB' then data_length <> 4000
         when 'LONG' then data_length <> 0
         when 'LONG RAW' then data_length <> 0
         when 'BINARY_DOUBLE' then data_length <> 8
         when 'BINARY_FLOAT' then data_length <> 4
         when 'INTERVAL YEAR(2) TO MONTH' then data_length <> 5
         when 'INTERVAL DAY(2) TO SECOND(6)' then data_length <> 11
         when 'VARCHAR2' then data_length not between 1 and 4000
         when 'CHAR' then data_length not between 1 and 2000
         when 'RAW' then data_length not between 1 and 2000
         when 'NVARCHAR2' then data_length not between 2 and 4000 or data_length % 2 <> 0
         else 1
       end"

for t in "${tables[@]}"; do
    ids=$(fields "$(column_query "$t")" column_id | tr '\n' ' ')
    n=$(q "select count(*) from pragma_table_info('$t')")
    want=$(seq -s ' ' 1 "$n")
    if [[ $ids != "$want " ]]; then
        fail "the column query for $t gives column_id '$ids', expected '$want'"
    fi
done

# Every type of the conversion table, with each of its conditions, appears at least once.
expect_none "column types the sample does not cover" \
    "select label from (
       select 'NUMBER without precision' as label, data_type = 'NUMBER' and data_precision is null and data_scale is null as ok from user_tab_columns
       union all select 'NUMBER(10,2)', data_type = 'NUMBER' and data_precision = 10 and data_scale = 2 from user_tab_columns
       union all select 'NUMBER(10)', data_type = 'NUMBER' and data_precision = 10 and data_scale = 0 from user_tab_columns
       union all select 'INTEGER (scale 0, no precision)', data_type = 'NUMBER' and data_precision is null and data_scale = 0 from user_tab_columns
       union all select 'VARCHAR2 up to 255', data_type = 'VARCHAR2' and data_length <= 255 from user_tab_columns
       union all select 'VARCHAR2 over 255', data_type = 'VARCHAR2' and data_length > 255 from user_tab_columns
       union all select 'NVARCHAR2', data_type = 'NVARCHAR2' from user_tab_columns
       union all select 'CHAR', data_type = 'CHAR' from user_tab_columns
       union all select 'DATE', data_type = 'DATE' from user_tab_columns
       union all select 'TIMESTAMP(6)', data_type = 'TIMESTAMP(6)' from user_tab_columns
       union all select 'TIMESTAMP(6) WITH TIME ZONE', data_type = 'TIMESTAMP(6) WITH TIME ZONE' from user_tab_columns
       union all select 'TIMESTAMP(6) WITH LOCAL TIME ZONE', data_type = 'TIMESTAMP(6) WITH LOCAL TIME ZONE' from user_tab_columns
       union all select 'CLOB', data_type = 'CLOB' from user_tab_columns
       union all select 'NCLOB', data_type = 'NCLOB' from user_tab_columns
       union all select 'BLOB', data_type = 'BLOB' from user_tab_columns
       union all select 'RAW up to 255', data_type = 'RAW' and data_length <= 255 from user_tab_columns
       union all select 'RAW over 255', data_type = 'RAW' and data_length > 255 from user_tab_columns
       union all select 'LONG', data_type = 'LONG' from user_tab_columns
       union all select 'LONG RAW', data_type = 'LONG RAW' from user_tab_columns
       union all select 'INTERVAL YEAR(2) TO MONTH', data_type = 'INTERVAL YEAR(2) TO MONTH' from user_tab_columns
       union all select 'INTERVAL DAY(2) TO SECOND(6)', data_type = 'INTERVAL DAY(2) TO SECOND(6)' from user_tab_columns
       union all select 'BINARY_DOUBLE', data_type = 'BINARY_DOUBLE' from user_tab_columns
       union all select 'BINARY_FLOAT', data_type = 'BINARY_FLOAT' from user_tab_columns)
     group by label having max(ok) = 0"

# --- the indexes ---------------------------------------------------------------------
echo "Checking the index dictionary"
expect_none "indexes of tables that are not in user_tables" \
    "select index_name, table_name from user_indexes
     where table_name not in (select table_name from user_tables)"
expect_none "index names used twice" \
    "select index_name from user_indexes group by index_name having count(*) > 1"
expect_none "uniqueness other than UNIQUE or NONUNIQUE" \
    "select index_name, uniqueness from user_indexes
     where uniqueness is null or uniqueness not in ('UNIQUE', 'NONUNIQUE')"
expect_none "indexes without columns" \
    "select index_name from user_indexes except select index_name from user_ind_columns"
expect_none "index columns of an unknown index, or filed under another table" \
    "select c.index_name, c.table_name from user_ind_columns c where not exists (
       select 1 from user_indexes i where i.index_name = c.index_name and i.table_name = c.table_name)"
expect_none "index columns that do not exist in the table" \
    "select c.index_name, c.table_name, c.column_name from user_ind_columns c
     where not exists (select 1 from pragma_table_info(c.table_name) p where p.name = c.column_name)"
expect_none "column positions that do not run 1, 2, 3 ... within an index" \
    "select index_name from user_ind_columns group by index_name
     having min(column_position) <> 1 or max(column_position) <> count(*)
        or count(distinct column_position) <> count(*)"
# MySQL indexes TEXT and BLOB columns only with a prefix length, which the program does not
# write, so an index on a column that maps to one would fail in every conversion.
expect_none "indexes on columns that become TEXT or BLOB columns in MySQL" \
    "select c.index_name, c.column_name, t.data_type, t.data_length
     from user_ind_columns c join user_tab_columns t
       on t.table_name = c.table_name and t.column_name = c.column_name
     where t.data_type in ('CLOB', 'NCLOB', 'BLOB', 'LONG', 'LONG RAW', 'RAW')
        or (t.data_type in ('VARCHAR2', 'NVARCHAR2', 'CHAR') and t.data_length > 255)"
expect_none "index kinds the sample does not cover" \
    "with k as (select i.index_name, i.uniqueness, count(*) as columns
                from user_indexes i join user_ind_columns c on c.index_name = i.index_name
                group by i.index_name)
     select 'a one-column UNIQUE index' where not exists (select 1 from k where uniqueness = 'UNIQUE' and columns = 1)
     union all select 'a two-column UNIQUE index' where not exists (select 1 from k where uniqueness = 'UNIQUE' and columns = 2)
     union all select 'a one-column NONUNIQUE index' where not exists (select 1 from k where uniqueness = 'NONUNIQUE' and columns = 1)
     union all select 'a multi-column NONUNIQUE index' where not exists (select 1 from k where uniqueness = 'NONUNIQUE' and columns > 1)"

for t in "${tables[@]}"; do
    got=$(q "$(index_query "$t")" | awk -F'|' '
        $4 == 1 { if ($1 == name) bad = 1; name = $1; next }
        $1 != name { bad = 1 }
        END { print NR, bad + 0 }')
    want=$(q "select count(*) from user_ind_columns where table_name = '$t'")
    if [[ $got != "$want 0" ]]; then
        fail "the index query for $t gives '$got' (rows, misordered), expected '$want 0'"
    fi
done

# A unique index is created before the rows arrive: duplicate keys would be refused.
# MySQL's default collations ignore letter case and trailing blanks, so compare so too.
while IFS='|' read -r index table columns; do
    key=$(printf 'lower(rtrim(%s))\n' ${columns//,/ } | paste -sd, -)
    nonnull=$(printf '%s is not null\n' ${columns//,/ } | paste -sd'&' - | sed 's/&/ and /g')
    dups=$(q "select count(*) from (select 1 from $table where $nonnull group by $key having count(*) > 1)")
    if [[ $dups != 0 ]]; then
        fail "$dups duplicate keys in $table for the unique index $index"
    fi
done < <(q "select i.index_name, i.table_name, group_concat(c.column_name, ',')
            from user_indexes i join (select * from user_ind_columns order by column_position) c
              on c.index_name = i.index_name
            where i.uniqueness = 'UNIQUE' group by i.index_name")

# --- nullability and defaults --------------------------------------------------------
if has_column user_tab_columns nullable; then
    echo "Checking nullability"
    expect_none "NULLABLE other than Y or N (table|column|nullable)" \
        "select table_name, column_name, nullable from user_tab_columns
         where nullable is null or nullable not in ('Y', 'N')"
    while IFS='|' read -r table column; do
        nulls=$(q "select count(*) from \"$table\" where \"$column\" is null")
        if [[ $nulls != 0 ]]; then
            fail "$table.$column is NOT NULL but holds $nulls NULLs"
        fi
    done < <(q "select table_name, column_name from user_tab_columns where nullable = 'N'")
    if has_table user_constraints; then
        # Oracle: a column is NOT NULL when it is in the primary key or has an enabled
        # NOT NULL constraint, and only then.
        expect_none "NULLABLE disagrees with the keys and NOT NULL constraints (table|column|nullable)" \
            "select t.table_name, t.column_name, t.nullable from user_tab_columns t
             where (t.nullable = 'N') <> exists (
               select 1 from user_constraints c join user_cons_columns k
                 on k.constraint_name = c.constraint_name
               where k.table_name = t.table_name and k.column_name = t.column_name
                 and (c.constraint_type = 'P'
                      or (c.constraint_type = 'C' and c.status = 'ENABLED'
                          and c.search_condition = '\"' || k.column_name || '\" IS NOT NULL')))"
    fi
fi
if has_column user_tab_columns data_default; then
    echo "Checking the defaults"
    expect_none "defaults that are empty texts (table|column)" \
        "select table_name, column_name from user_tab_columns where data_default = ''"
    if has_table user_tab_identity_cols; then
        expect_none "identity columns whose default does not name their sequence (table|column|default)" \
            "select i.table_name, i.column_name, t.data_default
             from user_tab_identity_cols i left join user_tab_columns t
               on t.table_name = i.table_name and t.column_name = i.column_name
             where t.data_default is null
                or t.data_default not like '%\"' || i.sequence_name || '\".nextval'"
    fi
fi

# --- keys and constraints ------------------------------------------------------------
if has_table user_constraints && has_table user_cons_columns; then
    echo "Checking the constraint dictionary"
    got=$(fields "$constraint_query" owner table_name constraint_name constraint_type status \
        deferrable validated search_condition r_owner r_constraint_name delete_rule index_name | wc -l)
    want=$(q "select count(*) from user_constraints where constraint_type in ('P','U','R','C')")
    ((got == want)) || fail "the constraint query gives $got rows, expected $want"
    got=$(fields "$constraint_column_query" constraint_name table_name column_name position | wc -l)
    want=$(q "select count(*) from user_cons_columns")
    ((got == want)) || fail "the constraint column query gives $got rows, expected $want"

    expect_none "constraints of tables that are not in user_tables" \
        "select constraint_name, table_name from user_constraints
         where table_name not in (select table_name from user_tables)"
    expect_none "constraint names used twice" \
        "select constraint_name from user_constraints group by constraint_name having count(*) > 1"
    expect_none "constraint names not in upper case" \
        "select constraint_name from user_constraints where constraint_name <> upper(constraint_name)"
    expect_none "values Oracle does not give (constraint|type|status|deferrable|deferred|validated|generated)" \
        "select constraint_name, constraint_type, status, \"DEFERRABLE\", deferred, validated, generated
         from user_constraints where
            constraint_type is null or constraint_type not in ('P', 'U', 'R', 'C')
            or status is null or status not in ('ENABLED', 'DISABLED')
            or \"DEFERRABLE\" is null or \"DEFERRABLE\" not in ('DEFERRABLE', 'NOT DEFERRABLE')
            or deferred not in ('IMMEDIATE', 'DEFERRED')
            or (deferred = 'DEFERRED' and \"DEFERRABLE\" <> 'DEFERRABLE')
            or validated is null or validated not in ('VALIDATED', 'NOT VALIDATED')
            or generated not in ('USER NAME', 'GENERATED NAME')
            or (generated = 'GENERATED NAME') <> (constraint_name glob 'SYS_C[0-9]*')"
    expect_none "fields set for the wrong kind of constraint (constraint|type|condition|r_owner|r_constraint|delete rule|index)" \
        "select constraint_name, constraint_type, search_condition, r_owner, r_constraint_name,
                delete_rule, index_name
         from user_constraints where
            (search_condition is not null) <> (constraint_type = 'C')
            or (r_constraint_name is not null) <> (constraint_type = 'R')
            or (r_owner is not null) <> (constraint_type = 'R')
            or (delete_rule is not null) <> (constraint_type = 'R')
            or delete_rule not in ('CASCADE', 'SET NULL', 'NO ACTION')
            or (index_name is not null) <> (constraint_type in ('P', 'U'))"
    expect_none "tables with more than one primary key" \
        "select table_name from user_constraints where constraint_type = 'P'
         group by table_name having count(*) > 1"

    expect_none "constraints without columns" \
        "select constraint_name from user_constraints except select constraint_name from user_cons_columns"
    expect_none "constraint columns of an unknown constraint, or filed under another table" \
        "select k.constraint_name, k.table_name from user_cons_columns k where not exists (
           select 1 from user_constraints c
           where c.constraint_name = k.constraint_name and c.table_name = k.table_name)"
    expect_none "constraint columns that do not exist in the table" \
        "select k.constraint_name, k.table_name, k.column_name from user_cons_columns k
         where not exists (select 1 from pragma_table_info(k.table_name) p where p.name = k.column_name)"
    expect_none "key column positions that do not run 1, 2, 3 ... within a key" \
        "select k.constraint_name from user_cons_columns k join user_constraints c
           on c.constraint_name = k.constraint_name
         where c.constraint_type in ('P', 'U', 'R') group by k.constraint_name
         having min(k.position) <> 1 or max(k.position) <> count(*)
            or count(distinct k.position) <> count(*)"
    expect_none "check constraint columns with a position (Oracle gives none)" \
        "select k.constraint_name, k.column_name, k.position from user_cons_columns k
         join user_constraints c on c.constraint_name = k.constraint_name
         where c.constraint_type = 'C' and k.position is not null"
    expect_none "NOT NULL constraints on another column than their condition names (constraint|condition)" \
        "select c.constraint_name, c.search_condition from user_constraints c
         where c.search_condition like '\"%\" IS NOT NULL' and (
           (select count(*) from user_cons_columns k where k.constraint_name = c.constraint_name) <> 1
           or not exists (select 1 from user_cons_columns k where k.constraint_name = c.constraint_name
                          and c.search_condition = '\"' || k.column_name || '\" IS NOT NULL'))"

    # A key's columns as one text, in their order; the index behind a key must be a unique
    # index of the same table on exactly those columns.
    key_columns="select constraint_name, group_concat(column_name, ',') as columns from
                   (select * from user_cons_columns order by constraint_name, position)
                 group by constraint_name"
    index_columns="select index_name, group_concat(column_name, ',') as columns from
                     (select * from user_ind_columns order by index_name, column_position)
                   group by index_name"
    expect_none "keys not backed by a unique index of their table on their columns (key|index)" \
        "select c.constraint_name, c.index_name from user_constraints c
         where c.constraint_type in ('P', 'U') and not exists (
           select 1 from user_indexes i
             join ($key_columns) kc on kc.constraint_name = c.constraint_name
             join ($index_columns) ic on ic.index_name = i.index_name
           where i.index_name = c.index_name and i.table_name = c.table_name
             and i.uniqueness = 'UNIQUE' and ic.columns = kc.columns)"

    # The rows keep every key: no NULL in a primary key, no key twice (as MySQL compares:
    # letter case and trailing blanks ignored).
    while IFS='|' read -r name type table columns; do
        key=$(printf 'lower(rtrim("%s"))\n' ${columns//,/ } | paste -sd, -)
        nonnull=$(printf '"%s" is not null\n' ${columns//,/ } | paste -sd'&' - | sed 's/&/ and /g')
        anynull=$(printf '"%s" is null\n' ${columns//,/ } | paste -sd'&' - | sed 's/&/ or /g')
        dups=$(q "select count(*) from (select 1 from \"$table\" where $nonnull group by $key having count(*) > 1)")
        [[ $dups == 0 ]] || fail "$dups duplicate keys in $table for the key $name"
        if [[ $type == P ]]; then
            nulls=$(q "select count(*) from \"$table\" where $anynull")
            [[ $nulls == 0 ]] || fail "$nulls rows of $table with a NULL in the primary key $name"
        fi
    done < <(q "select c.constraint_name, c.constraint_type, c.table_name, kc.columns
                from user_constraints c join ($key_columns) kc on kc.constraint_name = c.constraint_name
                where c.constraint_type in ('P', 'U')")

    # Every check holds for every row, a disabled one too (the program may create it). As
    # in Oracle, a condition that comes out NULL does not count against a row.
    while IFS='|' read -r name table condition; do
        bad=$(q "select count(*) from \"$table\" where not ($condition)")
        [[ $bad == 0 ]] || fail "$bad rows of $table break the check $name ($condition)"
    done < <(q "select constraint_name, table_name, search_condition from user_constraints
                where constraint_type = 'C'")

    echo "Checking the foreign keys"
    expect_none "foreign keys that point at no primary or unique key (key|points at|its type)" \
        "select c.constraint_name, c.r_constraint_name, p.constraint_type
         from user_constraints c left join user_constraints p on p.constraint_name = c.r_constraint_name
         where c.constraint_type = 'R'
           and (p.constraint_type is null or p.constraint_type not in ('P', 'U') or p.owner <> c.r_owner)"
    expect_none "foreign keys with another number of columns than their key (key|columns|key columns)" \
        "select c.constraint_name,
                (select count(*) from user_cons_columns k where k.constraint_name = c.constraint_name),
                (select count(*) from user_cons_columns k where k.constraint_name = c.r_constraint_name)
         from user_constraints c where c.constraint_type = 'R'
           and (select count(*) from user_cons_columns k where k.constraint_name = c.constraint_name)
            <> (select count(*) from user_cons_columns k where k.constraint_name = c.r_constraint_name)"
    # MySQL takes a foreign key only between columns of the same type.
    expect_none "foreign key columns of another type than the column they refer to (key|column|type|referred column|type)" \
        "select c.constraint_name, k.column_name,
                t.data_type || '/' || t.data_length || '/' || ifnull(t.data_precision, '') || '/' || ifnull(t.data_scale, ''),
                pk.column_name,
                pt.data_type || '/' || pt.data_length || '/' || ifnull(pt.data_precision, '') || '/' || ifnull(pt.data_scale, '')
         from user_constraints c
           join user_cons_columns k on k.constraint_name = c.constraint_name
           join user_cons_columns pk on pk.constraint_name = c.r_constraint_name and pk.position = k.position
           join user_tab_columns t on t.table_name = k.table_name and t.column_name = k.column_name
           join user_tab_columns pt on pt.table_name = pk.table_name and pt.column_name = pk.column_name
         where c.constraint_type = 'R'
           and (t.data_type <> pt.data_type or t.data_length <> pt.data_length
                or t.data_precision is not pt.data_precision or t.data_scale is not pt.data_scale)"
    if has_column user_tab_columns nullable; then
        expect_none "ON DELETE SET NULL on a NOT NULL column (key|column)" \
            "select c.constraint_name, k.column_name from user_constraints c
               join user_cons_columns k on k.constraint_name = c.constraint_name
               join user_tab_columns t on t.table_name = k.table_name and t.column_name = k.column_name
             where c.delete_rule = 'SET NULL' and t.nullable = 'N'"
    fi
    # A row whose key columns are all set must find its parent row; a NULL in the key
    # leaves the row unchecked, as in Oracle.
    while IFS='|' read -r name table columns parent parent_columns; do
        read -ra child <<<"${columns//,/ }"
        read -ra referred <<<"${parent_columns//,/ }"
        match=""
        present=""
        for i in "${!child[@]}"; do
            match+="${match:+ and }p.\"${referred[i]}\" = c.\"${child[i]}\""
            present+="${present:+ and }c.\"${child[i]}\" is not null"
        done
        orphans=$(q "select count(*) from \"$table\" c where $present
                     and not exists (select 1 from \"$parent\" p where $match)")
        [[ $orphans == 0 ]] || fail "$orphans rows of $table have no parent row in $parent ($name)"
    done < <(q "select c.constraint_name, c.table_name, kc.columns, p.table_name, pc.columns
                from user_constraints c
                  join user_constraints p on p.constraint_name = c.r_constraint_name
                  join ($key_columns) kc on kc.constraint_name = c.constraint_name
                  join ($key_columns) pc on pc.constraint_name = p.constraint_name
                where c.constraint_type = 'R'")
fi

# --- comments ------------------------------------------------------------------------
if has_table user_tab_comments && has_table user_col_comments; then
    echo "Checking the comments"
    got=$(fields "$table_comment_query" table_name comments | wc -l)
    want=$(q "select count(*) from user_tab_comments where comments is not null")
    ((got == want)) || fail "the table comment query gives $got rows, expected $want"
    got=$(fields "$column_comment_query" table_name column_name comments | wc -l)
    want=$(q "select count(*) from user_col_comments where comments is not null")
    ((got == want)) || fail "the column comment query gives $got rows, expected $want"
    expect_none "comments that run over lines, which the checks above cannot count" \
        "select table_name, '' from user_tab_comments where instr(comments, char(10)) > 0
         union all select table_name, column_name from user_col_comments
         where instr(comments, char(10)) > 0"
    expect_none "tables without their one user_tab_comments row, or with two" \
        "select t.table_name from user_tables t
         where (select count(*) from user_tab_comments c where c.table_name = t.table_name) <> 1"
    expect_none "user_tab_comments rows of tables that are not in user_tables, or not of type TABLE" \
        "select table_name, table_type from user_tab_comments
         where table_name not in (select table_name from user_tables) or table_type is not 'TABLE'"
    expect_none "columns without their one user_col_comments row, or with two" \
        "select t.table_name, t.column_name from user_tab_columns t
         where (select count(*) from user_col_comments c
                where c.table_name = t.table_name and c.column_name = t.column_name) <> 1"
    expect_none "user_col_comments rows of columns that are not in user_tab_columns" \
        "select table_name, column_name from user_col_comments
         except select table_name, column_name from user_tab_columns"
    # MySQL keeps at most 2048 characters of a table's comment and 1024 of a column's.
    expect_none "comments longer than MySQL keeps (table|column|characters)" \
        "select table_name, '', length(comments) from user_tab_comments where length(comments) > 2048
         union all select table_name, column_name, length(comments) from user_col_comments
         where length(comments) > 1024"
fi

# --- identity columns ----------------------------------------------------------------
if has_table user_tab_identity_cols; then
    echo "Checking the identity columns"
    got=$(fields "$identity_query" table_name column_name generation_type | wc -l)
    want=$(q "select count(*) from user_tab_identity_cols")
    ((got == want)) || fail "the identity query gives $got rows, expected $want"
    expect_none "identity columns that are not whole-number NUMBER columns (table|column|type|scale)" \
        "select i.table_name, i.column_name, t.data_type, t.data_scale from user_tab_identity_cols i
         left join user_tab_columns t on t.table_name = i.table_name and t.column_name = i.column_name
         where t.data_type is not 'NUMBER' or t.data_scale is not 0"
    expect_none "generation types other than ALWAYS or BY DEFAULT" \
        "select table_name, column_name, generation_type from user_tab_identity_cols
         where generation_type is null or generation_type not in ('ALWAYS', 'BY DEFAULT')"
    expect_none "tables with more than one identity column" \
        "select table_name from user_tab_identity_cols group by table_name having count(*) > 1"
    if has_column user_tab_columns nullable; then
        expect_none "identity columns that are not NOT NULL (Oracle makes them so)" \
            "select i.table_name, i.column_name from user_tab_identity_cols i join user_tab_columns t
               on t.table_name = i.table_name and t.column_name = i.column_name
             where t.nullable <> 'N'"
    fi
    # MySQL's AUTO_INCREMENT column must lead an index.
    expect_none "identity columns that lead no index" \
        "select i.table_name, i.column_name from user_tab_identity_cols i where not exists (
           select 1 from user_ind_columns c where c.table_name = i.table_name
             and c.column_name = i.column_name and c.column_position = 1)"
fi

# --- the values ----------------------------------------------------------------------
echo "Checking the values against the MySQL column types they map to"
digits6='[0-9][0-9][0-9][0-9][0-9][0-9]'
date_glob='[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]'
while IFS='|' read -r table column type length precision scale; do
    c="\"$column\""
    case $type in
    NUMBER)
        if [[ -z $precision ]]; then
            # bigint in MySQL: whole numbers only
            bad="typeof($c) not in ('integer', 'null')"
        else
            # decimal(p,s): at most p-s digits before the point, at most s after it, and
            # few enough digits that SQLite's REAL gives the same decimal back
            bad="typeof($c) not in ('integer', 'real', 'null')
                 or abs($c) >= 1e$((precision - scale))
                 or cast(printf('%.${scale}f', $c) as real) <> $c
                 or (typeof($c) = 'real' and $precision > 15)"
        fi
        ;;
    VARCHAR2) bad="typeof($c) not in ('text', 'null') or length(cast($c as blob)) > $length" ;;
    CHAR) bad="typeof($c) not in ('text', 'null') or length(cast($c as blob)) <> $length" ;;
    NVARCHAR2) bad="typeof($c) not in ('text', 'null') or length($c) > $length / 2" ;;
    CLOB | NCLOB | LONG) bad="typeof($c) not in ('text', 'null')" ;;
    BLOB | 'LONG RAW') bad="typeof($c) not in ('blob', 'null')" ;;
    RAW) bad="typeof($c) not in ('blob', 'null') or length($c) > $length" ;;
    DATE)
        # DATETIME in MySQL: years 1000 to 9999, a real calendar date. Comparisons go
        # through substr() because the column's numeric affinity would turn a text
        # literal into a number; the '+0 seconds' makes datetime() reject 02-30.
        bad="typeof($c) not in ('text', 'null') or not $c glob '$date_glob'
             or substr($c, 1, 4) < '1000' or datetime($c, '+0 seconds') is not $c"
        ;;
    TIMESTAMP*)
        bad="typeof($c) not in ('text', 'null') or not $c glob '$date_glob.$digits6'
             or substr($c, 1, 4) < '1000'
             or datetime(substr($c, 1, 19), '+0 seconds') is not substr($c, 1, 19)"
        ;;
    'INTERVAL YEAR(2) TO MONTH')
        bad="typeof($c) not in ('text', 'null') or not $c glob '[+-][0-9][0-9]-[0-9][0-9]'
             or substr($c, 5, 2) > '11'"
        ;;
    'INTERVAL DAY(2) TO SECOND(6)')
        bad="typeof($c) not in ('text', 'null')
             or not $c glob '[+-][0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9].$digits6'
             or substr($c, 5, 2) > '23' or substr($c, 8, 2) > '59' or substr($c, 11, 2) > '59'"
        ;;
    BINARY_DOUBLE | BINARY_FLOAT)
        # varchar(20) in MySQL: the 17-digit text of the number must fit
        bad="typeof($c) not in ('real', 'null') or length(printf('%!.17g', $c)) > 20"
        ;;
    *)
        fail "$table.$column has the type $type, which the conversion table does not know"
        continue
        ;;
    esac
    count=$(q "select count(*) from \"$table\" where $bad")
    if [[ $count != 0 ]]; then
        fail "$count values of $table.$column ($type) do not fit their MySQL column"
        q "select quote($c) from \"$table\" where $bad limit 3" | sed 's/^/      /' >&2
    fi
done < <(q "select table_name, column_name, data_type, data_length, data_precision, data_scale
            from user_tab_columns order by table_name, column_id")

# --- what the sample promises to contain ---------------------------------------------
echo "Checking the promised contents"
empty=0
large=0
for t in "${tables[@]}"; do
    rows=$(q "select count(*) from \"$t\"")
    ((rows == 0)) && empty=$((empty + 1))
    ((rows >= 10000)) && large=$((large + 1))
done
((empty >= 1)) || fail "no table without rows"
((large >= 1)) || fail "no table with tens of thousands of rows"
for t in user_constraints user_cons_columns user_tab_comments user_col_comments \
    user_tab_identity_cols; do
    has_table "$t" || fail "the sample has no $t"
done
has_column user_tab_columns nullable || fail "the sample's user_tab_columns has no NULLABLE"
has_column user_tab_columns data_default || fail "the sample's user_tab_columns has no DATA_DEFAULT"
if ((failures == 0)); then
    expect_none "keys, constraints and comments the sample does not have" \
        "select 'a primary key on every table' where exists (
           select 1 from user_tables t where not exists (
             select 1 from user_constraints c where c.table_name = t.table_name and c.constraint_type = 'P'))
         union all select 'a two-column primary key' where not exists (
           select 1 from user_constraints c where c.constraint_type = 'P'
             and (select count(*) from user_cons_columns k where k.constraint_name = c.constraint_name) = 2)
         union all select 'a unique key' where not exists (
           select 1 from user_constraints where constraint_type = 'U')
         union all select 'a foreign key ON DELETE ' || r from (
           select 'NO ACTION' as r union all select 'CASCADE' union all select 'SET NULL')
           where not exists (select 1 from user_constraints where constraint_type = 'R' and delete_rule = r)
         union all select 'a foreign key of a table to itself' where not exists (
           select 1 from user_constraints c join user_constraints p on p.constraint_name = c.r_constraint_name
           where c.constraint_type = 'R' and p.table_name = c.table_name)
         union all select 'two tables whose foreign keys refer to each other' where not exists (
           select 1 from user_constraints a join user_constraints ap on ap.constraint_name = a.r_constraint_name
             join user_constraints b on b.table_name = ap.table_name and b.constraint_type = 'R'
             join user_constraints bp on bp.constraint_name = b.r_constraint_name
           where a.constraint_type = 'R' and ap.table_name <> a.table_name and bp.table_name = a.table_name)
         union all select 'NOT NULL constraints with a chosen and with a generated name' where not exists (
           select 1 from user_constraints where search_condition like '\"%\" IS NOT NULL' and generated = 'USER NAME')
           or not exists (
           select 1 from user_constraints where search_condition like '\"%\" IS NOT NULL' and generated = 'GENERATED NAME')
         union all select 'a check that is not NOT NULL' where not exists (
           select 1 from user_constraints where constraint_type = 'C' and search_condition not like '\"%\" IS NOT NULL')
         union all select 'a check on two columns' where not exists (
           select 1 from user_cons_columns k join user_constraints c on c.constraint_name = k.constraint_name
           where c.constraint_type = 'C' group by k.constraint_name having count(*) = 2)
         union all select 'a disabled constraint' where not exists (
           select 1 from user_constraints where status = 'DISABLED')
         union all select 'a deferrable constraint' where not exists (
           select 1 from user_constraints where \"DEFERRABLE\" = 'DEFERRABLE')
         union all select 'a default that is a function, and one that is a quoted text' where not exists (
           select 1 from user_tab_columns where data_default like 'SYSDATE%')
           or not exists (select 1 from user_tab_columns where data_default like '''%''')
         union all select 'an identity column' where not exists (select 1 from user_tab_identity_cols)
         union all select 'a comment on every table and column' where exists (
           select 1 from user_tab_comments where comments is null)
           or exists (select 1 from user_col_comments where comments is null)
         union all select 'a comment with an apostrophe' where not exists (
           select 1 from user_col_comments where comments like '%''%')
         union all select 'a comment with letters beyond ASCII' where not exists (
           select 1 from user_col_comments where hex(comments) regexp '^([0-9A-F]{2})*[C-F]')"
fi
expect_none "contents the sample does not have" \
    "select 'a character beyond U+FFFF (a 4-byte UTF-8 sequence)' where not exists (
       select 1 from EMPLOYEES where hex(DISPLAY_NAME) regexp '^([0-9A-F]{2})*F[0-4]')
     union all select 'accented letters' where not exists (
       select 1 from EMPLOYEES where FIRST_NAME glob '*[éëèøåçñ]*')
     union all select 'CJK text' where not exists (
       select 1 from LOCATIONS where hex(CITY) regexp '^([0-9A-F]{2})*E[4-9]')
     union all select 'an empty string and a NULL in one column' where not exists (
       select 1 from EMPLOYEES where PHONE_NUMBER = '') or not exists (
       select 1 from EMPLOYEES where PHONE_NUMBER is null)
     union all select 'binary values holding 0x00 bytes' where not exists (
       select 1 from DOCUMENTS where hex(CHECKSUM) regexp '^([0-9A-F]{2})*00')
     union all select 'negative decimals' where not exists (select 1 from EVENTS where AMOUNT < 0)
     union all select 'a large object over 64 KiB' where not exists (
       select 1 from DOCUMENTS where length(cast(BODY as blob)) > 65536)"

if ((failures > 0)); then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "The sample schema is consistent (${#tables[@]} tables)."
