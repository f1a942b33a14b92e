#!/usr/bin/env bash
# Builds the sample schema from its script into a scratch folder and checks that it is a
# schema the program can convert: the catalogue, column and index queries the program
# sends run unchanged, the dictionary describes the data tables exactly, every column
# type of the conversion table is present, and every value fits the MySQL column its
# type maps to. Prints each mismatch and exits non-zero when there is one.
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

echo "Building $(basename "$sql")"
if ! "$sqlite" -batch -bail "$db" <"$sql"; then
    echo "FAIL: $sql does not build" >&2
    exit 1
fi

dictionary="'user_tables','user_tab_columns','user_indexes','user_ind_columns'"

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
    ids=$(q "$(column_query "$t")" | awk -F'|' '{ printf "%s ", $7 }')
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
