-- Quillmere sample schema: a small HR-like Oracle schema in the sample-source form.
--
-- The file holds the data tables plus the dictionary views that an Oracle user would see
-- (USER_TABLES, USER_TAB_COLUMNS, USER_INDEXES, USER_IND_COLUMNS, USER_CONSTRAINTS,
-- USER_CONS_COLUMNS, USER_TAB_COMMENTS, USER_COL_COMMENTS, USER_TAB_IDENTITY_COLS) as
-- tables, filled the way Oracle fills them, so the program's catalogue, column, index,
-- key, constraint and comment queries run on it unchanged. Open the built file as the Oracle service "sqlite:/path/to/hr_sample.sqlite".
--
-- Data tables declare every column with its Oracle type text, because the sample driver
-- converts values by the declared type. Type texts that SQLite cannot parse bare (those
-- with words after the parentheses) are written in double quotes; SQLite strips the
-- quotes, so the declared type reads exactly as Oracle spells it.
--
-- What SQLite does to the values, and why they are written as they are:
-- * NUMBER columns have NUMERIC affinity: '12.50' is stored as the REAL 12.5. Decimal
--   values are therefore kept to 15 significant digits or fewer, which a REAL holds
--   exactly enough to give the same decimal back; the target's decimal(p,s) column puts
--   the trailing zeros back. NUMBER columns without precision, and INTEGER columns,
--   become bigint in MySQL and hold whole numbers only.
-- * LONG, DATE, TIMESTAMP and INTERVAL columns also get a numeric affinity; their values
--   are never number-like texts, so they stay text exactly as written.
-- * Oracle returns an empty string as NULL; a few empty strings are here on purpose, to
--   show that NULL and '' arrive in MySQL as two different things.
-- * LONG RAW becomes mediumtext in MySQL, so its bytes are valid UTF-8 (a 0x00 byte is).
-- * BINARY_DOUBLE and BINARY_FLOAT become varchar(20): their values are chosen so that
--   the 17-digit text of the number fits in 20 characters.

BEGIN;

--------------------------------------------------------------------------------------
-- Data tables
--------------------------------------------------------------------------------------

CREATE TABLE COUNTRIES (
    COUNTRY_ID   CHAR(2),
    COUNTRY_NAME VARCHAR2(40),
    REGION_NAME  VARCHAR2(25)
);

CREATE TABLE LOCATIONS (
    LOCATION_ID    NUMBER(4),
    STREET_ADDRESS VARCHAR2(40),
    POSTAL_CODE    VARCHAR2(12),
    CITY           VARCHAR2(30),
    STATE_PROVINCE VARCHAR2(25),
    COUNTRY_ID     CHAR(2)
);

CREATE TABLE DEPARTMENTS (
    DEPARTMENT_ID   NUMBER(4),
    DEPARTMENT_NAME VARCHAR2(30),
    MANAGER_ID      NUMBER(6),
    LOCATION_ID     NUMBER(4)
);

CREATE TABLE JOBS (
    JOB_ID     VARCHAR2(10),
    JOB_TITLE  VARCHAR2(35),
    MIN_SALARY NUMBER(6),
    MAX_SALARY NUMBER(6)
);

CREATE TABLE EMPLOYEES (
    EMPLOYEE_ID    NUMBER(6),
    FIRST_NAME     VARCHAR2(20),
    LAST_NAME      VARCHAR2(25),
    DISPLAY_NAME   NVARCHAR2(50),
    EMAIL          VARCHAR2(25),
    PHONE_NUMBER   VARCHAR2(20),
    HIRE_DATE      DATE,
    JOB_ID         VARCHAR2(10),
    SALARY         NUMBER(10,2),
    COMMISSION_PCT NUMBER(2,2),
    MANAGER_ID     NUMBER(6),
    DEPARTMENT_ID  NUMBER(4),
    BADGE_NO       INTEGER,
    ACTIVE_FLAG    CHAR(1),
    NOTES          VARCHAR2(1000)
);

CREATE TABLE JOB_HISTORY (
    EMPLOYEE_ID   NUMBER(6),
    START_DATE    DATE,
    END_DATE      DATE,
    JOB_ID        VARCHAR2(10),
    DEPARTMENT_ID NUMBER(4)
);

-- Large objects, RAW and LONG. Oracle allows one LONG-type column per table, so the
-- LONG RAW column lives in MEASUREMENTS.
CREATE TABLE DOCUMENTS (
    DOCUMENT_ID NUMBER(10),
    EMPLOYEE_ID NUMBER(6),
    TITLE       NVARCHAR2(100),
    BODY        CLOB,
    BODY_INTL   NCLOB,
    CONTENT     BLOB,
    CHECKSUM    RAW(16),
    THUMBNAIL   RAW(300),
    SIZE_BYTES  NUMBER,
    LEGACY_TEXT LONG,
    ABSTRACT    VARCHAR2(4000),
    CREATED_AT  TIMESTAMP(6)
);

-- Binary floating point, intervals and the three timestamp kinds. CONDITION is a
-- reserved word in MySQL (not in Oracle), so this table only converts when names are
-- quoted in the statements sent to MySQL.
CREATE TABLE MEASUREMENTS (
    MEASUREMENT_ID NUMBER(10),
    SENSOR_CODE    CHAR(8),
    CONDITION      VARCHAR2(20),
    READING_DOUBLE BINARY_DOUBLE,
    READING_FLOAT  BINARY_FLOAT,
    TAKEN_AT       TIMESTAMP(6),
    TAKEN_AT_TZ    "TIMESTAMP(6) WITH TIME ZONE",
    TAKEN_AT_LOCAL "TIMESTAMP(6) WITH LOCAL TIME ZONE",
    WARRANTY       "INTERVAL YEAR(2) TO MONTH",
    DURATION       "INTERVAL DAY(2) TO SECOND(6)",
    DELTA          NUMBER(12,4),
    RAW_FRAME      LONG RAW
);

-- Deliberately empty.
CREATE TABLE AUDIT_EMPTY (
    AUDIT_ID   INTEGER,
    ACTION     CHAR(1),
    CHANGED_AT "TIMESTAMP(6) WITH TIME ZONE",
    CHANGED_BY VARCHAR2(30),
    DETAILS    CLOB
);

-- Tens of thousands of rows, generated below.
CREATE TABLE EVENTS (
    EVENT_ID    NUMBER(10),
    EMPLOYEE_ID NUMBER(6),
    EVENT_KIND  VARCHAR2(20),
    OCCURRED_AT TIMESTAMP(6),
    AMOUNT      NUMBER(10,2),
    SEQUENCE_NO NUMBER,
    NOTE        VARCHAR2(200)
);

--------------------------------------------------------------------------------------
-- Data
--------------------------------------------------------------------------------------

INSERT INTO COUNTRIES VALUES
    ('AT', 'Österreich', 'Europe'),
    ('BR', 'Brasil', 'Americas'),
    ('CH', 'Schweiz', 'Europe'),
    ('CI', 'Côte d''Ivoire', 'Middle East and Africa'),
    ('CN', '中国', 'Asia'),
    ('DE', 'Deutschland', 'Europe'),
    ('ES', 'España', 'Europe'),
    ('IS', 'Ísland', 'Europe'),
    ('JP', '日本', 'Asia'),
    ('PL', 'Polska', 'Europe'),
    ('US', 'United States of America', 'Americas'),
    ('ZZ', 'Unknown', NULL);

INSERT INTO LOCATIONS VALUES
    (1000, '1297 Via Cola di Rie', '00989', 'Roma', NULL, 'ZZ'),
    (1400, '2014 Jabberwocky Rd', '26192', 'Southlake', 'Texas', 'US'),
    (1500, '2011 Interiors Blvd', '99236', 'South San Francisco', 'California', 'US'),
    (1700, '2004 Charade Rd', '98199', 'Seattle', 'Washington', 'US'),
    (2000, 'Maximilianstraße 12', '80539', 'München', 'Bayern', 'DE'),
    (2100, 'Avenida Paulista 1578', '01310-200', 'São Paulo', 'São Paulo', 'BR'),
    (2200, '丸の内 1-1', '100-0005', '東京', '東京都', 'JP'),
    (2300, 'Bahnhofstrasse 45', '8001', 'Zürich', 'Zürich', 'CH'),
    (2400, 'ul. Floriańska 3', '31-019', 'Kraków', 'Małopolskie', 'PL'),
    (2500, 'Laugavegur 7', '', 'Reykjavík', NULL, 'IS');

INSERT INTO DEPARTMENTS VALUES
    (10, 'Administration', 100, 1700),
    (20, 'Marketing', 101, 1400),
    (50, 'Shipping', 104, 1500),
    (60, 'IT', 103, 1400),
    (80, 'Sales', 106, 2000),
    (90, 'Executive', 100, 1700),
    (110, 'Accounting', 109, 2300),
    (120, 'Forschung & Entwicklung', NULL, 2000),
    (130, 'Recherche et développement', NULL, 2400);

INSERT INTO JOBS VALUES
    ('AD_PRES', 'President', 20080, 40000),
    ('AD_VP', 'Administration Vice President', 15000, 30000),
    ('AC_MGR', 'Accounting Manager', 8200, 16000),
    ('IT_PROG', 'Programmer', 4000, 10000),
    ('MK_MAN', 'Marketing Manager', 9000, 15000),
    ('SA_REP', 'Sales Representative', 6000, 12008),
    ('SH_CLERK', 'Shipping Clerk', 2500, 5500),
    ('ST_CLERK', 'Stock Clerk', 2008, 5000);

INSERT INTO EMPLOYEES VALUES
    (100, 'Steven', 'King', 'Steven King', 'SKING', '515.123.4567',
     '2003-06-17 00:00:00', 'AD_PRES', '24000.00', NULL, NULL, 90, 1001, 'Y', NULL),
    (101, 'Neena', 'Kochhar', 'Neena Kochhar', 'NKOCHHAR', '515.123.4568',
     '2005-09-21 00:00:00', 'AD_VP', '17000.50', NULL, 100, 90, 1002, 'Y',
     'Line one' || char(10) || 'Line two' || char(9) || 'tab; a backslash \ and a quote '''),
    (102, 'José', 'Muñoz', 'José Muñoz', 'JMUNOZ', '',
     '2011-01-13 09:30:00', 'IT_PROG', '9000.00', NULL, 103, 60, 1003, 'Y', ''),
    (103, 'Zoë', 'Lefèvre', 'Zoë Lefèvre 🚀', 'ZLEFEVRE', NULL,
     '2006-01-03 08:00:00', 'IT_PROG', '4800.10', NULL, 101, 60, 1004, 'Y', NULL),
    (104, '太郎', '山田', '山田 太郎', 'TYAMADA', '+81 3 1234 5678',
     '2007-05-21 00:00:00', 'SH_CLERK', '3100.00', NULL, 100, 50, NULL, 'Y',
     '日本語のメモ：出荷チームのリーダー。'),
    (105, 'Øyvind', 'Ångström', 'Øyvind Ångström', 'OANGSTROM', '+46 8 123 456',
     '2015-02-28 17:45:59', 'SA_REP', '8600.25', '0.20', 106, 80, 1006, 'N', NULL),
    (106, 'François', 'Dupont-Moreau', 'François Dupont-Moreau', 'FDUPONT', '011.44.1344.429268',
     '2004-01-30 00:00:00', 'SA_REP', '14000.00', '0.30', 100, 80, 1007, 'Y', NULL),
    (107, 'Wei', 'Li', '李伟', 'WLI', '+86 10 6552 9988',
     '2018-07-01 00:00:00', 'ST_CLERK', '2500.00', NULL, 104, 50, 1008, 'Y', NULL),
    (108, 'Ana', 'O''Brien', 'Ana O''Brien', 'AOBRIEN', '650.121.8009',
     '2019-12-31 23:59:59', 'MK_MAN', '13000.00', NULL, 100, 20, 1009, 'Y', NULL),
    (109, 'Hans', 'Müller', 'Hans Müller', 'HMUELLER', '+41 44 123 45 67',
     '2009-08-17 00:00:00', 'AC_MGR', '12008.00', NULL, 101, 110, 1010, 'Y',
     replace(hex(zeroblob(30)), '00', 'Prüfer für Jahresabschlüsse. ')),
    (110, 'Małgorzata', 'Wiśniewska', 'Małgorzata Wiśniewska', 'MWISNIEWSKA', '+48 12 422 00 00',
     '2021-03-15 00:00:00', 'SA_REP', '6100.00', '0.10', 106, 80, 1011, 'Y', NULL),
    (111, 'Siobhán', 'Ní Bhriain', 'Siobhán Ní Bhriain ☘️', 'SNIBHRIAIN', NULL,
     '2023-10-02 00:00:00', 'IT_PROG', '6000.00', NULL, 103, 60, 99999999999, 'N', NULL);

-- The open-ended row ends on the last day MySQL's DATETIME can hold.
INSERT INTO JOB_HISTORY VALUES
    (101, '1997-09-21 00:00:00', '2001-10-27 00:00:00', 'AC_MGR', 110),
    (101, '2001-10-28 00:00:00', '2005-03-15 00:00:00', 'MK_MAN', 20),
    (102, '2001-01-13 00:00:00', '2006-07-24 00:00:00', 'IT_PROG', 60),
    (105, '2010-02-28 00:00:00', '2015-02-27 00:00:00', 'ST_CLERK', 50),
    (106, '2000-01-01 00:00:00', '2003-12-31 00:00:00', 'SA_REP', 80),
    (108, '2014-06-01 00:00:00', '2019-12-30 00:00:00', 'SA_REP', 80),
    (110, '2021-03-15 00:00:00', '9999-12-31 23:59:59', 'SA_REP', 80);

INSERT INTO DOCUMENTS VALUES
    (1, 100, 'Employee handbook',
     -- about 300 KB of text, to show that large objects travel whole
     replace(hex(zeroblob(10000)), '00', 'Chapter text – naïve café, 東京, 🚀. '),
     'Handbuch für Mitarbeiter – 従業員ハンドブック 📘',
     X'255044462D312E340A00000000FFFEFD0A2525454F460A',
     X'00112233445566778899AABBCCDDEEFF',
     X'0030557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186ABD0F51A3F6489AED3F81D42678CB1D6FB20006A8FB4D9FE23486D92B7DC01264B7095BADF04294E7398BDE2072C51769BC0E50A2F54799EC3E80D32577CA1C6EB10355A00A4C9EE13385D82A7CCF1163B6085AACFF4193E6388ADD2F71C41668BB0D5FA1F44698EB3D8FD22476C91B6DB00254A6F9400DE03284D7297BCE1062B50759ABFE4092E53789DC2E70C31567BA0C5EA0F34597EA3C8ED12375C81A6CBF0153A5F84A9CE00183D6287ACD1F61B40658AAFD4F91E43688DB2D7FC21466B90B5DAFF24496E93B8DD02274C7196BBE0052A4F7499BEE3080052779CC1E60B30557A9FC4E90E33587DA2C7EC11365B80A5CAEF14395E83A8CDF2173C6186ABD0F51A3F6489AED3F81D42',
     5000000000,
     'Imported from the 1998 archive; original in WordPerfect.',
     replace(hex(zeroblob(100)), '00', 'Rules for everyone, in every office. '),
     '2024-01-15 10:30:00.123456'),
    (2, 103, 'Release notes',
     '', '', X'', NULL, NULL, 0, '', '',
     '2024-02-29 23:59:59.999999'),
    (3, 104, '出荷マニュアル',
     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL),
    (4, 109, 'Scanned contract',
     'See the attached scan.',
     'Vertrag – contrat – 契約書',
     zeroblob(65536),
     X'FFFFFFFFFFFFFFFF0000000000000000',
     X'89504E470D0A1A0A0000000D49484452',
     65536,
     'Line one' || char(13) || char(10) || 'Line two',
     'A scan of the signed contract; the file is all zero bytes in this sample.',
     '1999-12-31 23:59:59.000000');

INSERT INTO MEASUREMENTS VALUES
    (1, 'TEMP-001', 'normal', 21.5, 21.5,
     '2024-03-01 12:00:00.000000', '2024-03-01 12:00:00.000000', '2024-03-01 13:00:00.000000',
     '+02-03', '+01 02:03:04.500000', '0.0500', X'48656C6C6F0A'),
    (2, 'TEMP-001', 'cold', -273.15, -0.25,
     '2024-03-01 12:15:00.250000', '2024-03-01 11:15:00.250000', '2024-03-01 12:15:00.250000',
     '-01-06', '-00 00:00:01.000000', '-0.0500', X'4C4F4E47005241570A'),
    (3, 'HUM-02  ', 'humid', 0.1, 1024,
     '2024-03-01 12:30:00.999999', '2024-03-01 12:30:00.999999', '2024-03-01 13:30:00.999999',
     '+00-00', '+00 00:00:00.000000', '12.5000', X''),
    (4, 'HUM-02  ', NULL, 3.141592653589793, 1.5,
     '1970-01-01 00:00:00.000000', '1970-01-01 00:00:00.000000', '1970-01-01 01:00:00.000000',
     '+99-11', '+99 23:59:59.999999', '-12345678.1234', NULL),
    (5, 'PRESS-10', 'storm', -0.1, 3.25,
     '2024-06-30 23:59:59.000001', '2024-06-30 21:59:59.000001', '2024-06-30 23:59:59.000001',
     NULL, NULL, NULL, X'7B2276223A317D'),
    (6, 'PRESS-10', '', 1e100, -2.5,
     '2024-07-01 00:00:00.000000', NULL, NULL,
     '+10-00', '+10 00:00:00.000000', '99999999.9999', NULL),
    (7, 'LIGHT-07', 'night', 299792458, 0,
     NULL, '2024-07-01 00:00:00.000000', '2024-07-01 02:00:00.000000',
     '+00-01', '+00 00:00:00.000001', '0.0000', X'E282AC'),
    (8, 'LIGHT-07', 'Ünwetter ⚡', NULL, NULL,
     '2024-12-31 23:59:59.999999', '2024-12-31 22:59:59.999999', '2025-01-01 00:59:59.999999',
     '-00-01', '-01 12:00:00.000000', '-0.0001', NULL);

-- 30 000 deterministic events: enough for several full transfer batches and a partial
-- last one. Amounts run from -1000.00 to 1000.00; every 97th note is NULL and every
-- 101st an empty string.
INSERT INTO EVENTS
WITH RECURSIVE seq(n) AS (
    SELECT 1
    UNION ALL
    SELECT n + 1 FROM seq WHERE n < 30000
)
SELECT
    n,
    100 + n % 12,
    CASE n % 5
        WHEN 0 THEN 'LOGIN'
        WHEN 1 THEN 'LOGOUT'
        WHEN 2 THEN 'PAYMENT'
        WHEN 3 THEN 'REFUND'
        ELSE 'BADGE_SCAN'
    END,
    datetime('2023-01-01 00:00:00', '+' || (n * 613) || ' seconds')
        || '.' || printf('%06d', (n * 7919) % 1000000),
    ((n * 7919) % 200001 - 100000) / 100.0,
    9000000000 + n * 3,
    CASE
        WHEN n % 97 = 0 THEN NULL
        WHEN n % 101 = 0 THEN ''
        WHEN n % 7 = 0 THEN 'Überstunden genehmigt – Nr. ' || n
        ELSE 'event ' || n
    END
FROM seq;

--------------------------------------------------------------------------------------
-- The data dictionary, as Oracle shows it to the schema's owner
--------------------------------------------------------------------------------------

CREATE TABLE user_tables (
    table_name VARCHAR2(128)
);

CREATE TABLE user_tab_columns (
    table_name     VARCHAR2(128),
    column_name    VARCHAR2(128),
    data_type      VARCHAR2(128),
    data_length    NUMBER,
    data_precision NUMBER,
    data_scale     NUMBER,
    nullable       VARCHAR2(1),
    column_id      NUMBER,
    data_default   LONG
);

CREATE TABLE user_indexes (
    index_name VARCHAR2(128),
    table_name VARCHAR2(128),
    uniqueness VARCHAR2(9)
);

CREATE TABLE user_ind_columns (
    index_name      VARCHAR2(128),
    table_name      VARCHAR2(128),
    column_name     VARCHAR2(4000),
    column_position NUMBER
);

INSERT INTO user_tables VALUES
    ('AUDIT_EMPTY'), ('COUNTRIES'), ('DEPARTMENTS'), ('DOCUMENTS'), ('EMPLOYEES'),
    ('EVENTS'), ('JOB_HISTORY'), ('JOBS'), ('LOCATIONS'), ('MEASUREMENTS');

-- Oracle's rules: NUMBER is 22 bytes long; NUMBER without precision has NULL precision
-- and scale, NUMBER(p) has scale 0, INTEGER has NULL precision and scale 0. Character
-- and RAW lengths are in bytes, NVARCHAR2(n) is 2*n bytes (AL16UTF16). DATE 7,
-- TIMESTAMP(6) 11, WITH TIME ZONE 13, WITH LOCAL TIME ZONE 11, LOBs 4000, LONG 0,
-- BINARY_DOUBLE 8, BINARY_FLOAT 4, INTERVAL YEAR TO MONTH 5, INTERVAL DAY TO SECOND 11.
-- NULLABLE is 'N' for the columns of a primary key and for those with an enabled NOT NULL
-- constraint. DATA_DEFAULT is the default's text as it was written, blanks included;
-- an identity column's default names its sequence. The one number-like default, 0, is
-- stored as a number (the LONG column's numeric affinity) and reads back as the text 0.
INSERT INTO user_tab_columns VALUES
    ('COUNTRIES', 'COUNTRY_ID', 'CHAR', 2, NULL, NULL, 'N', 1, NULL),
    ('COUNTRIES', 'COUNTRY_NAME', 'VARCHAR2', 40, NULL, NULL, 'Y', 2, NULL),
    ('COUNTRIES', 'REGION_NAME', 'VARCHAR2', 25, NULL, NULL, 'Y', 3, NULL),

    ('LOCATIONS', 'LOCATION_ID', 'NUMBER', 22, 4, 0, 'N', 1, NULL),
    ('LOCATIONS', 'STREET_ADDRESS', 'VARCHAR2', 40, NULL, NULL, 'Y', 2, NULL),
    ('LOCATIONS', 'POSTAL_CODE', 'VARCHAR2', 12, NULL, NULL, 'Y', 3, NULL),
    ('LOCATIONS', 'CITY', 'VARCHAR2', 30, NULL, NULL, 'N', 4, NULL),
    ('LOCATIONS', 'STATE_PROVINCE', 'VARCHAR2', 25, NULL, NULL, 'Y', 5, NULL),
    ('LOCATIONS', 'COUNTRY_ID', 'CHAR', 2, NULL, NULL, 'Y', 6, NULL),

    ('DEPARTMENTS', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 'N', 1, NULL),
    ('DEPARTMENTS', 'DEPARTMENT_NAME', 'VARCHAR2', 30, NULL, NULL, 'N', 2, NULL),
    ('DEPARTMENTS', 'MANAGER_ID', 'NUMBER', 22, 6, 0, 'Y', 3, NULL),
    ('DEPARTMENTS', 'LOCATION_ID', 'NUMBER', 22, 4, 0, 'Y', 4, NULL),

    ('JOBS', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 'N', 1, NULL),
    ('JOBS', 'JOB_TITLE', 'VARCHAR2', 35, NULL, NULL, 'N', 2, NULL),
    ('JOBS', 'MIN_SALARY', 'NUMBER', 22, 6, 0, 'Y', 3, NULL),
    ('JOBS', 'MAX_SALARY', 'NUMBER', 22, 6, 0, 'Y', 4, NULL),

    ('EMPLOYEES', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 'N', 1, NULL),
    ('EMPLOYEES', 'FIRST_NAME', 'VARCHAR2', 20, NULL, NULL, 'Y', 2, NULL),
    ('EMPLOYEES', 'LAST_NAME', 'VARCHAR2', 25, NULL, NULL, 'N', 3, NULL),
    ('EMPLOYEES', 'DISPLAY_NAME', 'NVARCHAR2', 100, NULL, NULL, 'Y', 4, NULL),
    ('EMPLOYEES', 'EMAIL', 'VARCHAR2', 25, NULL, NULL, 'N', 5, NULL),
    ('EMPLOYEES', 'PHONE_NUMBER', 'VARCHAR2', 20, NULL, NULL, 'Y', 6, NULL),
    ('EMPLOYEES', 'HIRE_DATE', 'DATE', 7, NULL, NULL, 'N', 7, 'SYSDATE '),
    ('EMPLOYEES', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 'N', 8, NULL),
    ('EMPLOYEES', 'SALARY', 'NUMBER', 22, 10, 2, 'Y', 9, NULL),
    ('EMPLOYEES', 'COMMISSION_PCT', 'NUMBER', 22, 2, 2, 'Y', 10, NULL),
    ('EMPLOYEES', 'MANAGER_ID', 'NUMBER', 22, 6, 0, 'Y', 11, NULL),
    ('EMPLOYEES', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 'Y', 12, NULL),
    ('EMPLOYEES', 'BADGE_NO', 'NUMBER', 22, NULL, 0, 'Y', 13, NULL),
    ('EMPLOYEES', 'ACTIVE_FLAG', 'CHAR', 1, NULL, NULL, 'N', 14, '''Y'''),
    ('EMPLOYEES', 'NOTES', 'VARCHAR2', 1000, NULL, NULL, 'Y', 15, NULL),

    ('JOB_HISTORY', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 'N', 1, NULL),
    ('JOB_HISTORY', 'START_DATE', 'DATE', 7, NULL, NULL, 'N', 2, NULL),
    ('JOB_HISTORY', 'END_DATE', 'DATE', 7, NULL, NULL, 'N', 3, NULL),
    ('JOB_HISTORY', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 'N', 4, NULL),
    ('JOB_HISTORY', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 'Y', 5, NULL),

    ('DOCUMENTS', 'DOCUMENT_ID', 'NUMBER', 22, 10, 0, 'N', 1, NULL),
    ('DOCUMENTS', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 'N', 2, NULL),
    ('DOCUMENTS', 'TITLE', 'NVARCHAR2', 200, NULL, NULL, 'N', 3, NULL),
    ('DOCUMENTS', 'BODY', 'CLOB', 4000, NULL, NULL, 'Y', 4, NULL),
    ('DOCUMENTS', 'BODY_INTL', 'NCLOB', 4000, NULL, NULL, 'Y', 5, NULL),
    ('DOCUMENTS', 'CONTENT', 'BLOB', 4000, NULL, NULL, 'Y', 6, NULL),
    ('DOCUMENTS', 'CHECKSUM', 'RAW', 16, NULL, NULL, 'Y', 7, NULL),
    ('DOCUMENTS', 'THUMBNAIL', 'RAW', 300, NULL, NULL, 'Y', 8, NULL),
    ('DOCUMENTS', 'SIZE_BYTES', 'NUMBER', 22, NULL, NULL, 'Y', 9, '0'),
    ('DOCUMENTS', 'LEGACY_TEXT', 'LONG', 0, NULL, NULL, 'Y', 10, NULL),
    ('DOCUMENTS', 'ABSTRACT', 'VARCHAR2', 4000, NULL, NULL, 'Y', 11, NULL),
    ('DOCUMENTS', 'CREATED_AT', 'TIMESTAMP(6)', 11, NULL, 6, 'Y', 12, 'SYSTIMESTAMP'),

    ('MEASUREMENTS', 'MEASUREMENT_ID', 'NUMBER', 22, 10, 0, 'N', 1, NULL),
    ('MEASUREMENTS', 'SENSOR_CODE', 'CHAR', 8, NULL, NULL, 'N', 2, NULL),
    ('MEASUREMENTS', 'CONDITION', 'VARCHAR2', 20, NULL, NULL, 'Y', 3, NULL),
    ('MEASUREMENTS', 'READING_DOUBLE', 'BINARY_DOUBLE', 8, NULL, NULL, 'Y', 4, NULL),
    ('MEASUREMENTS', 'READING_FLOAT', 'BINARY_FLOAT', 4, NULL, NULL, 'Y', 5, NULL),
    ('MEASUREMENTS', 'TAKEN_AT', 'TIMESTAMP(6)', 11, NULL, 6, 'Y', 6, NULL),
    ('MEASUREMENTS', 'TAKEN_AT_TZ', 'TIMESTAMP(6) WITH TIME ZONE', 13, NULL, 6, 'Y', 7, NULL),
    ('MEASUREMENTS', 'TAKEN_AT_LOCAL', 'TIMESTAMP(6) WITH LOCAL TIME ZONE', 11, NULL, 6, 'Y', 8, NULL),
    ('MEASUREMENTS', 'WARRANTY', 'INTERVAL YEAR(2) TO MONTH', 5, 2, 0, 'Y', 9, NULL),
    ('MEASUREMENTS', 'DURATION', 'INTERVAL DAY(2) TO SECOND(6)', 11, 2, 6, 'Y', 10, NULL),
    ('MEASUREMENTS', 'DELTA', 'NUMBER', 22, 12, 4, 'Y', 11, NULL),
    ('MEASUREMENTS', 'RAW_FRAME', 'LONG RAW', 0, NULL, NULL, 'Y', 12, NULL),

    ('AUDIT_EMPTY', 'AUDIT_ID', 'NUMBER', 22, NULL, 0, 'N', 1, NULL),
    ('AUDIT_EMPTY', 'ACTION', 'CHAR', 1, NULL, NULL, 'N', 2, NULL),
    ('AUDIT_EMPTY', 'CHANGED_AT', 'TIMESTAMP(6) WITH TIME ZONE', 13, NULL, 6, 'N', 3, 'SYSTIMESTAMP '),
    ('AUDIT_EMPTY', 'CHANGED_BY', 'VARCHAR2', 30, NULL, NULL, 'Y', 4, 'USER'),
    ('AUDIT_EMPTY', 'DETAILS', 'CLOB', 4000, NULL, NULL, 'Y', 5, NULL),

    ('EVENTS', 'EVENT_ID', 'NUMBER', 22, 10, 0, 'N', 1, '"HR"."ISEQ$$_74950".nextval'),
    ('EVENTS', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 'Y', 2, NULL),
    ('EVENTS', 'EVENT_KIND', 'VARCHAR2', 20, NULL, NULL, 'N', 3, NULL),
    ('EVENTS', 'OCCURRED_AT', 'TIMESTAMP(6)', 11, NULL, 6, 'N', 4, NULL),
    ('EVENTS', 'AMOUNT', 'NUMBER', 22, 10, 2, 'Y', 5, NULL),
    ('EVENTS', 'SEQUENCE_NO', 'NUMBER', 22, NULL, NULL, 'Y', 6, NULL),
    ('EVENTS', 'NOTE', 'VARCHAR2', 200, NULL, NULL, 'Y', 7, NULL);

-- Every primary key is backed by a unique index of the same name, as Oracle creates it.
INSERT INTO user_indexes VALUES
    ('COUNTRY_C_ID_PK', 'COUNTRIES', 'UNIQUE'),
    ('LOC_ID_PK', 'LOCATIONS', 'UNIQUE'),
    ('LOC_CITY_IX', 'LOCATIONS', 'NONUNIQUE'),
    ('LOC_COUNTRY_IX', 'LOCATIONS', 'NONUNIQUE'),
    ('DEPT_ID_PK', 'DEPARTMENTS', 'UNIQUE'),
    ('DEPT_LOCATION_IX', 'DEPARTMENTS', 'NONUNIQUE'),
    ('JOB_ID_PK', 'JOBS', 'UNIQUE'),
    ('EMP_PK', 'EMPLOYEES', 'UNIQUE'),
    ('EMP_EMAIL_UK', 'EMPLOYEES', 'UNIQUE'),
    ('EMP_NAME_IX', 'EMPLOYEES', 'NONUNIQUE'),
    ('EMP_DEPARTMENT_IX', 'EMPLOYEES', 'NONUNIQUE'),
    ('EMP_JOB_IX', 'EMPLOYEES', 'NONUNIQUE'),
    ('EMP_MANAGER_IX', 'EMPLOYEES', 'NONUNIQUE'),
    ('JHIST_EMP_ID_ST_DATE_PK', 'JOB_HISTORY', 'UNIQUE'),
    ('JHIST_JOB_IX', 'JOB_HISTORY', 'NONUNIQUE'),
    ('JHIST_DEPARTMENT_IX', 'JOB_HISTORY', 'NONUNIQUE'),
    ('DOC_PK', 'DOCUMENTS', 'UNIQUE'),
    ('DOC_EMPLOYEE_IX', 'DOCUMENTS', 'NONUNIQUE'),
    ('MEAS_PK', 'MEASUREMENTS', 'UNIQUE'),
    ('MEAS_SENSOR_TIME_IX', 'MEASUREMENTS', 'NONUNIQUE'),
    ('AUDIT_EMPTY_PK', 'AUDIT_EMPTY', 'UNIQUE'),
    ('EVENTS_PK', 'EVENTS', 'UNIQUE'),
    ('EVENTS_EMP_TIME_IX', 'EVENTS', 'NONUNIQUE');

INSERT INTO user_ind_columns VALUES
    ('COUNTRY_C_ID_PK', 'COUNTRIES', 'COUNTRY_ID', 1),
    ('LOC_ID_PK', 'LOCATIONS', 'LOCATION_ID', 1),
    ('LOC_CITY_IX', 'LOCATIONS', 'CITY', 1),
    ('LOC_COUNTRY_IX', 'LOCATIONS', 'COUNTRY_ID', 1),
    ('DEPT_ID_PK', 'DEPARTMENTS', 'DEPARTMENT_ID', 1),
    ('DEPT_LOCATION_IX', 'DEPARTMENTS', 'LOCATION_ID', 1),
    ('JOB_ID_PK', 'JOBS', 'JOB_ID', 1),
    ('EMP_PK', 'EMPLOYEES', 'EMPLOYEE_ID', 1),
    ('EMP_EMAIL_UK', 'EMPLOYEES', 'EMAIL', 1),
    ('EMP_NAME_IX', 'EMPLOYEES', 'LAST_NAME', 1),
    ('EMP_NAME_IX', 'EMPLOYEES', 'FIRST_NAME', 2),
    ('EMP_DEPARTMENT_IX', 'EMPLOYEES', 'DEPARTMENT_ID', 1),
    ('EMP_JOB_IX', 'EMPLOYEES', 'JOB_ID', 1),
    ('EMP_MANAGER_IX', 'EMPLOYEES', 'MANAGER_ID', 1),
    ('JHIST_EMP_ID_ST_DATE_PK', 'JOB_HISTORY', 'EMPLOYEE_ID', 1),
    ('JHIST_EMP_ID_ST_DATE_PK', 'JOB_HISTORY', 'START_DATE', 2),
    ('JHIST_JOB_IX', 'JOB_HISTORY', 'JOB_ID', 1),
    ('JHIST_DEPARTMENT_IX', 'JOB_HISTORY', 'DEPARTMENT_ID', 1),
    ('DOC_PK', 'DOCUMENTS', 'DOCUMENT_ID', 1),
    ('DOC_EMPLOYEE_IX', 'DOCUMENTS', 'EMPLOYEE_ID', 1),
    ('MEAS_PK', 'MEASUREMENTS', 'MEASUREMENT_ID', 1),
    ('MEAS_SENSOR_TIME_IX', 'MEASUREMENTS', 'SENSOR_CODE', 1),
    ('MEAS_SENSOR_TIME_IX', 'MEASUREMENTS', 'TAKEN_AT', 2),
    ('AUDIT_EMPTY_PK', 'AUDIT_EMPTY', 'AUDIT_ID', 1),
    ('EVENTS_PK', 'EVENTS', 'EVENT_ID', 1),
    ('EVENTS_EMP_TIME_IX', 'EVENTS', 'EMPLOYEE_ID', 1),
    ('EVENTS_EMP_TIME_IX', 'EVENTS', 'OCCURRED_AT', 2);

-- Keys and constraints, as Oracle lists them: CONSTRAINT_TYPE P (primary key), U (unique
-- key), R (foreign key) or C (check, NOT NULL included). A NOT NULL constraint is a check
-- whose SEARCH_CONDITION (a LONG) is the quoted column name and IS NOT NULL; other checks
-- keep their condition as it was written. DELETE_RULE is set for foreign keys only;
-- INDEX_NAME names the unique index behind a primary or unique key. Unnamed constraints
-- get SYS_C names (GENERATED 'GENERATED NAME'). A primary key's columns are NOT NULL
-- without a constraint of their own, as in Oracle. The conditions are written so that
-- SQLite evaluates them too, which lets check_sample.sh test the rows against them.
-- DEFERRABLE is a reserved word in SQLite (not in Oracle): a query names that column
-- as "DEFERRABLE", in double quotes, which both read as the same column.
CREATE TABLE user_constraints (
    owner             VARCHAR2(128),
    constraint_name   VARCHAR2(128),
    constraint_type   VARCHAR2(1),
    table_name        VARCHAR2(128),
    search_condition  LONG,
    r_owner           VARCHAR2(128),
    r_constraint_name VARCHAR2(128),
    delete_rule       VARCHAR2(9),
    status            VARCHAR2(8),
    "deferrable"      VARCHAR2(14),
    deferred          VARCHAR2(9),
    validated         VARCHAR2(13),
    generated         VARCHAR2(14),
    index_name        VARCHAR2(128)
);

-- The columns of each constraint: POSITION 1, 2, ... for keys, NULL for checks.
CREATE TABLE user_cons_columns (
    owner           VARCHAR2(128),
    constraint_name VARCHAR2(128),
    table_name      VARCHAR2(128),
    column_name     VARCHAR2(4000),
    position        NUMBER
);

-- One row for every table and every column; COMMENTS is NULL where there is none.
CREATE TABLE user_tab_comments (
    table_name VARCHAR2(128),
    table_type VARCHAR2(11),
    comments   VARCHAR2(4000)
);

CREATE TABLE user_col_comments (
    table_name  VARCHAR2(128),
    column_name VARCHAR2(128),
    comments    VARCHAR2(4000)
);

-- Oracle 12c and later; a sample without this table stands for an older database.
CREATE TABLE user_tab_identity_cols (
    table_name       VARCHAR2(128),
    column_name      VARCHAR2(128),
    generation_type  VARCHAR2(10),
    sequence_name    VARCHAR2(128),
    identity_options VARCHAR2(298)
);

-- Primary and unique keys, each with the unique index that backs it.
INSERT INTO user_constraints
    (owner, constraint_name, constraint_type, table_name, status, "deferrable", deferred,
     validated, generated, index_name)
VALUES
    ('HR', 'COUNTRY_C_ID_PK', 'P', 'COUNTRIES', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'COUNTRY_C_ID_PK'),
    ('HR', 'LOC_ID_PK', 'P', 'LOCATIONS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'LOC_ID_PK'),
    ('HR', 'DEPT_ID_PK', 'P', 'DEPARTMENTS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'DEPT_ID_PK'),
    ('HR', 'JOB_ID_PK', 'P', 'JOBS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'JOB_ID_PK'),
    ('HR', 'EMP_PK', 'P', 'EMPLOYEES', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'EMP_PK'),
    ('HR', 'EMP_EMAIL_UK', 'U', 'EMPLOYEES', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'EMP_EMAIL_UK'),
    ('HR', 'JHIST_EMP_ID_ST_DATE_PK', 'P', 'JOB_HISTORY', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'JHIST_EMP_ID_ST_DATE_PK'),
    ('HR', 'DOC_PK', 'P', 'DOCUMENTS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'DOC_PK'),
    ('HR', 'MEAS_PK', 'P', 'MEASUREMENTS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'MEAS_PK'),
    ('HR', 'AUDIT_EMPTY_PK', 'P', 'AUDIT_EMPTY', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'AUDIT_EMPTY_PK'),
    ('HR', 'EVENTS_PK', 'P', 'EVENTS', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME', 'EVENTS_PK');

-- Foreign keys. DEPARTMENTS and EMPLOYEES refer to each other (a department's manager is
-- an employee, an employee works in a department), and EMPLOYEES refers to itself.
INSERT INTO user_constraints
    (owner, constraint_name, constraint_type, table_name, r_owner, r_constraint_name,
     delete_rule, status, "deferrable", deferred, validated, generated)
VALUES
    ('HR', 'LOC_C_ID_FK', 'R', 'LOCATIONS', 'HR', 'COUNTRY_C_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'DEPT_LOC_FK', 'R', 'DEPARTMENTS', 'HR', 'LOC_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'DEPT_MGR_FK', 'R', 'DEPARTMENTS', 'HR', 'EMP_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_DEPT_FK', 'R', 'EMPLOYEES', 'HR', 'DEPT_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_JOB_FK', 'R', 'EMPLOYEES', 'HR', 'JOB_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_MANAGER_FK', 'R', 'EMPLOYEES', 'HR', 'EMP_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_EMP_FK', 'R', 'JOB_HISTORY', 'HR', 'EMP_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_JOB_FK', 'R', 'JOB_HISTORY', 'HR', 'JOB_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_DEPT_FK', 'R', 'JOB_HISTORY', 'HR', 'DEPT_ID_PK', 'NO ACTION', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'DOC_EMP_FK', 'R', 'DOCUMENTS', 'HR', 'EMP_PK', 'CASCADE', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EVENTS_EMP_FK', 'R', 'EVENTS', 'HR', 'EMP_PK', 'SET NULL', 'ENABLED', 'DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME');

-- Checks. AUDIT_ACTION_CK is disabled: Oracle keeps it but does not enforce it.
INSERT INTO user_constraints
    (owner, constraint_name, constraint_type, table_name, search_condition, status,
     "deferrable", deferred, validated, generated)
VALUES
    ('HR', 'COUNTRY_ID_NN', 'C', 'COUNTRIES', '"COUNTRY_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'LOC_CITY_NN', 'C', 'LOCATIONS', '"CITY" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'DEPT_NAME_NN', 'C', 'DEPARTMENTS', '"DEPARTMENT_NAME" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JOB_TITLE_NN', 'C', 'JOBS', '"JOB_TITLE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_LAST_NAME_NN', 'C', 'EMPLOYEES', '"LAST_NAME" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_EMAIL_NN', 'C', 'EMPLOYEES', '"EMAIL" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_HIRE_DATE_NN', 'C', 'EMPLOYEES', '"HIRE_DATE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_JOB_NN', 'C', 'EMPLOYEES', '"JOB_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'SYS_C0013401', 'C', 'EMPLOYEES', '"ACTIVE_FLAG" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'EMP_SALARY_MIN', 'C', 'EMPLOYEES', 'salary > 0', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'EMP_ACTIVE_FLAG_CK', 'C', 'EMPLOYEES', 'active_flag in (''Y'', ''N'')', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_EMPLOYEE_NN', 'C', 'JOB_HISTORY', '"EMPLOYEE_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_START_DATE_NN', 'C', 'JOB_HISTORY', '"START_DATE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_END_DATE_NN', 'C', 'JOB_HISTORY', '"END_DATE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_JOB_NN', 'C', 'JOB_HISTORY', '"JOB_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'JHIST_DATE_INTERVAL', 'C', 'JOB_HISTORY', 'end_date > start_date', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'USER NAME'),
    ('HR', 'SYS_C0013402', 'C', 'DOCUMENTS', '"EMPLOYEE_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013403', 'C', 'DOCUMENTS', '"TITLE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013404', 'C', 'MEASUREMENTS', '"SENSOR_CODE" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013405', 'C', 'AUDIT_EMPTY', '"ACTION" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013406', 'C', 'AUDIT_EMPTY', '"CHANGED_AT" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'AUDIT_ACTION_CK', 'C', 'AUDIT_EMPTY', 'action in (''I'', ''U'', ''D'')', 'DISABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'NOT VALIDATED', 'USER NAME'),
    ('HR', 'SYS_C0013407', 'C', 'EVENTS', '"EVENT_ID" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013408', 'C', 'EVENTS', '"EVENT_KIND" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME'),
    ('HR', 'SYS_C0013409', 'C', 'EVENTS', '"OCCURRED_AT" IS NOT NULL', 'ENABLED', 'NOT DEFERRABLE', 'IMMEDIATE', 'VALIDATED', 'GENERATED NAME');

INSERT INTO user_cons_columns VALUES
    ('HR', 'COUNTRY_C_ID_PK', 'COUNTRIES', 'COUNTRY_ID', 1),
    ('HR', 'LOC_ID_PK', 'LOCATIONS', 'LOCATION_ID', 1),
    ('HR', 'DEPT_ID_PK', 'DEPARTMENTS', 'DEPARTMENT_ID', 1),
    ('HR', 'JOB_ID_PK', 'JOBS', 'JOB_ID', 1),
    ('HR', 'EMP_PK', 'EMPLOYEES', 'EMPLOYEE_ID', 1),
    ('HR', 'EMP_EMAIL_UK', 'EMPLOYEES', 'EMAIL', 1),
    ('HR', 'JHIST_EMP_ID_ST_DATE_PK', 'JOB_HISTORY', 'EMPLOYEE_ID', 1),
    ('HR', 'JHIST_EMP_ID_ST_DATE_PK', 'JOB_HISTORY', 'START_DATE', 2),
    ('HR', 'DOC_PK', 'DOCUMENTS', 'DOCUMENT_ID', 1),
    ('HR', 'MEAS_PK', 'MEASUREMENTS', 'MEASUREMENT_ID', 1),
    ('HR', 'AUDIT_EMPTY_PK', 'AUDIT_EMPTY', 'AUDIT_ID', 1),
    ('HR', 'EVENTS_PK', 'EVENTS', 'EVENT_ID', 1),

    ('HR', 'LOC_C_ID_FK', 'LOCATIONS', 'COUNTRY_ID', 1),
    ('HR', 'DEPT_LOC_FK', 'DEPARTMENTS', 'LOCATION_ID', 1),
    ('HR', 'DEPT_MGR_FK', 'DEPARTMENTS', 'MANAGER_ID', 1),
    ('HR', 'EMP_DEPT_FK', 'EMPLOYEES', 'DEPARTMENT_ID', 1),
    ('HR', 'EMP_JOB_FK', 'EMPLOYEES', 'JOB_ID', 1),
    ('HR', 'EMP_MANAGER_FK', 'EMPLOYEES', 'MANAGER_ID', 1),
    ('HR', 'JHIST_EMP_FK', 'JOB_HISTORY', 'EMPLOYEE_ID', 1),
    ('HR', 'JHIST_JOB_FK', 'JOB_HISTORY', 'JOB_ID', 1),
    ('HR', 'JHIST_DEPT_FK', 'JOB_HISTORY', 'DEPARTMENT_ID', 1),
    ('HR', 'DOC_EMP_FK', 'DOCUMENTS', 'EMPLOYEE_ID', 1),
    ('HR', 'EVENTS_EMP_FK', 'EVENTS', 'EMPLOYEE_ID', 1),

    ('HR', 'COUNTRY_ID_NN', 'COUNTRIES', 'COUNTRY_ID', NULL),
    ('HR', 'LOC_CITY_NN', 'LOCATIONS', 'CITY', NULL),
    ('HR', 'DEPT_NAME_NN', 'DEPARTMENTS', 'DEPARTMENT_NAME', NULL),
    ('HR', 'JOB_TITLE_NN', 'JOBS', 'JOB_TITLE', NULL),
    ('HR', 'EMP_LAST_NAME_NN', 'EMPLOYEES', 'LAST_NAME', NULL),
    ('HR', 'EMP_EMAIL_NN', 'EMPLOYEES', 'EMAIL', NULL),
    ('HR', 'EMP_HIRE_DATE_NN', 'EMPLOYEES', 'HIRE_DATE', NULL),
    ('HR', 'EMP_JOB_NN', 'EMPLOYEES', 'JOB_ID', NULL),
    ('HR', 'SYS_C0013401', 'EMPLOYEES', 'ACTIVE_FLAG', NULL),
    ('HR', 'EMP_SALARY_MIN', 'EMPLOYEES', 'SALARY', NULL),
    ('HR', 'EMP_ACTIVE_FLAG_CK', 'EMPLOYEES', 'ACTIVE_FLAG', NULL),
    ('HR', 'JHIST_EMPLOYEE_NN', 'JOB_HISTORY', 'EMPLOYEE_ID', NULL),
    ('HR', 'JHIST_START_DATE_NN', 'JOB_HISTORY', 'START_DATE', NULL),
    ('HR', 'JHIST_END_DATE_NN', 'JOB_HISTORY', 'END_DATE', NULL),
    ('HR', 'JHIST_JOB_NN', 'JOB_HISTORY', 'JOB_ID', NULL),
    ('HR', 'JHIST_DATE_INTERVAL', 'JOB_HISTORY', 'END_DATE', NULL),
    ('HR', 'JHIST_DATE_INTERVAL', 'JOB_HISTORY', 'START_DATE', NULL),
    ('HR', 'SYS_C0013402', 'DOCUMENTS', 'EMPLOYEE_ID', NULL),
    ('HR', 'SYS_C0013403', 'DOCUMENTS', 'TITLE', NULL),
    ('HR', 'SYS_C0013404', 'MEASUREMENTS', 'SENSOR_CODE', NULL),
    ('HR', 'SYS_C0013405', 'AUDIT_EMPTY', 'ACTION', NULL),
    ('HR', 'SYS_C0013406', 'AUDIT_EMPTY', 'CHANGED_AT', NULL),
    ('HR', 'AUDIT_ACTION_CK', 'AUDIT_EMPTY', 'ACTION', NULL),
    ('HR', 'SYS_C0013407', 'EVENTS', 'EVENT_ID', NULL),
    ('HR', 'SYS_C0013408', 'EVENTS', 'EVENT_KIND', NULL),
    ('HR', 'SYS_C0013409', 'EVENTS', 'OCCURRED_AT', NULL);

-- The comments, after Oracle's own HR sample where the table is one of it.
INSERT INTO user_tab_comments VALUES
    ('COUNTRIES', 'TABLE', 'Countries, each with its region. Twelve rows; referenced by the locations table.'),
    ('LOCATIONS', 'TABLE', 'Addresses of the company''s offices, warehouses and production sites, not of its customers. Ten rows; refers to countries, referenced by departments.'),
    ('DEPARTMENTS', 'TABLE', 'Departments in which employees work. Nine rows; refers to locations and employees, referenced by employees and job_history.'),
    ('JOBS', 'TABLE', 'Job titles and their salary ranges. Eight rows; referenced by employees and job_history.'),
    ('EMPLOYEES', 'TABLE', 'Employees. Twelve rows; refers to departments, jobs and itself (an employee''s manager is an employee), referenced by departments, job_history, documents and events.'),
    ('JOB_HISTORY', 'TABLE', 'Earlier jobs of the employees: when an employee changes job or department, a row with the old job is added here. Primary key employee_id + start_date. Seven rows; refers to employees, jobs and departments.'),
    ('DOCUMENTS', 'TABLE', 'Documents that belong to an employee; they go when the employee goes (on delete cascade).'),
    ('MEASUREMENTS', 'TABLE', 'Readings of the building''s sensors.'),
    ('AUDIT_EMPTY', 'TABLE', 'Changes made to the schema''s rows; kept empty in this sample.'),
    ('EVENTS', 'TABLE', 'Events of the employees'' working day: logins, payments, badge scans. Thirty thousand rows; an event outlives its employee (on delete set null).');

INSERT INTO user_col_comments VALUES
    ('COUNTRIES', 'COUNTRY_ID', 'Primary key of the countries table: the ISO 3166 two-letter code.'),
    ('COUNTRIES', 'COUNTRY_NAME', 'The country''s name in its own language, e.g. Österreich or 日本.'),
    ('COUNTRIES', 'REGION_NAME', 'Region of the world the country is in; NULL when unknown.'),

    ('LOCATIONS', 'LOCATION_ID', 'Primary key of the locations table.'),
    ('LOCATIONS', 'STREET_ADDRESS', 'Street address of an office, warehouse or production site: building number and street name.'),
    ('LOCATIONS', 'POSTAL_CODE', 'Postal code of the location; empty where the country has none.'),
    ('LOCATIONS', 'CITY', 'City the office, warehouse or production site is in. A not null column.'),
    ('LOCATIONS', 'STATE_PROVINCE', 'State or province the office, warehouse or production site is in.'),
    ('LOCATIONS', 'COUNTRY_ID', 'Country the location is in. Foreign key to the country_id column of the countries table.'),

    ('DEPARTMENTS', 'DEPARTMENT_ID', 'Primary key of the departments table.'),
    ('DEPARTMENTS', 'DEPARTMENT_NAME', 'Name of the department, e.g. Administration, Marketing, Shipping, IT. A not null column.'),
    ('DEPARTMENTS', 'MANAGER_ID', 'The department''s manager. Foreign key to the employee_id column of the employees table.'),
    ('DEPARTMENTS', 'LOCATION_ID', 'Where the department is. Foreign key to the location_id column of the locations table.'),

    ('JOBS', 'JOB_ID', 'Primary key of the jobs table, e.g. AD_VP or IT_PROG.'),
    ('JOBS', 'JOB_TITLE', 'Title of the job, e.g. Programmer. A not null column.'),
    ('JOBS', 'MIN_SALARY', 'Lowest monthly salary for the job.'),
    ('JOBS', 'MAX_SALARY', 'Highest monthly salary for the job.'),

    ('EMPLOYEES', 'EMPLOYEE_ID', 'Primary key of the employees table.'),
    ('EMPLOYEES', 'FIRST_NAME', 'First name of the employee.'),
    ('EMPLOYEES', 'LAST_NAME', 'Last name of the employee. A not null column.'),
    ('EMPLOYEES', 'DISPLAY_NAME', 'The name as the employee wants it shown, in any script.'),
    ('EMPLOYEES', 'EMAIL', 'E-mail id of the employee, unique (constraint emp_email_uk). A not null column.'),
    ('EMPLOYEES', 'PHONE_NUMBER', 'Phone number of the employee, with country and area code.'),
    ('EMPLOYEES', 'HIRE_DATE', 'Date the employee started on this job; today when not given. A not null column.'),
    ('EMPLOYEES', 'JOB_ID', 'Current job of the employee. Foreign key to the job_id column of the jobs table. A not null column.'),
    ('EMPLOYEES', 'SALARY', 'Monthly salary of the employee. Must be greater than zero (constraint emp_salary_min).'),
    ('EMPLOYEES', 'COMMISSION_PCT', 'Commission percentage of the employee; only sales staff earn one.'),
    ('EMPLOYEES', 'MANAGER_ID', 'The employee''s manager. Foreign key to the employee_id column of this same table; NULL for the president.'),
    ('EMPLOYEES', 'DEPARTMENT_ID', 'Department the employee works in. Foreign key to the department_id column of the departments table.'),
    ('EMPLOYEES', 'BADGE_NO', 'Number on the employee''s access badge.'),
    ('EMPLOYEES', 'ACTIVE_FLAG', 'Y while the employee is active, N otherwise; Y when not given.'),
    ('EMPLOYEES', 'NOTES', 'Free-form notes on the employee.'),

    ('JOB_HISTORY', 'EMPLOYEE_ID', 'Part of the primary key employee_id + start_date. Foreign key to the employee_id column of the employees table.'),
    ('JOB_HISTORY', 'START_DATE', 'First day in the job; part of the primary key. Must be before end_date (constraint jhist_date_interval).'),
    ('JOB_HISTORY', 'END_DATE', 'Last day in the job. Must be after start_date (constraint jhist_date_interval). A not null column.'),
    ('JOB_HISTORY', 'JOB_ID', 'The job held. Foreign key to the job_id column of the jobs table. A not null column.'),
    ('JOB_HISTORY', 'DEPARTMENT_ID', 'Department the job was in. Foreign key to the department_id column of the departments table.'),

    ('DOCUMENTS', 'DOCUMENT_ID', 'Primary key of the documents table.'),
    ('DOCUMENTS', 'EMPLOYEE_ID', 'The employee the document belongs to. Foreign key to the employees table, on delete cascade.'),
    ('DOCUMENTS', 'TITLE', 'Title of the document.'),
    ('DOCUMENTS', 'BODY', 'Text of the document.'),
    ('DOCUMENTS', 'BODY_INTL', 'Text of the document in the national character set.'),
    ('DOCUMENTS', 'CONTENT', 'The document''s file, as bytes.'),
    ('DOCUMENTS', 'CHECKSUM', 'MD5 checksum of the content.'),
    ('DOCUMENTS', 'THUMBNAIL', 'Small preview image.'),
    ('DOCUMENTS', 'SIZE_BYTES', 'Size of the content in bytes; 0 when not given.'),
    ('DOCUMENTS', 'LEGACY_TEXT', 'Text kept from the old archive system.'),
    ('DOCUMENTS', 'ABSTRACT', 'Short summary of the document.'),
    ('DOCUMENTS', 'CREATED_AT', 'When the document was stored; now when not given.'),

    ('MEASUREMENTS', 'MEASUREMENT_ID', 'Primary key of the measurements table.'),
    ('MEASUREMENTS', 'SENSOR_CODE', 'Code of the sensor that took the reading. A not null column.'),
    ('MEASUREMENTS', 'CONDITION', 'Conditions at the time of the reading.'),
    ('MEASUREMENTS', 'READING_DOUBLE', 'The reading as a binary double.'),
    ('MEASUREMENTS', 'READING_FLOAT', 'The reading as a binary float.'),
    ('MEASUREMENTS', 'TAKEN_AT', 'When the reading was taken, in local time.'),
    ('MEASUREMENTS', 'TAKEN_AT_TZ', 'When the reading was taken, with its time zone.'),
    ('MEASUREMENTS', 'TAKEN_AT_LOCAL', 'When the reading was taken, shown in the session''s time zone.'),
    ('MEASUREMENTS', 'WARRANTY', 'Warranty left on the sensor.'),
    ('MEASUREMENTS', 'DURATION', 'How long the reading took.'),
    ('MEASUREMENTS', 'DELTA', 'Change since the sensor''s previous reading.'),
    ('MEASUREMENTS', 'RAW_FRAME', 'The frame the sensor sent, as bytes.'),

    ('AUDIT_EMPTY', 'AUDIT_ID', 'Primary key of the audit table.'),
    ('AUDIT_EMPTY', 'ACTION', 'I, U or D: insert, update or delete.'),
    ('AUDIT_EMPTY', 'CHANGED_AT', 'When the change was made; now when not given.'),
    ('AUDIT_EMPTY', 'CHANGED_BY', 'Who made the change; the session''s user when not given.'),
    ('AUDIT_EMPTY', 'DETAILS', 'What changed.'),

    ('EVENTS', 'EVENT_ID', 'Primary key of the events table, an identity column (generated by default).'),
    ('EVENTS', 'EMPLOYEE_ID', 'The employee the event is about; NULL once the employee is gone. Foreign key to the employees table, on delete set null.'),
    ('EVENTS', 'EVENT_KIND', 'LOGIN, LOGOUT, PAYMENT, REFUND or BADGE_SCAN.'),
    ('EVENTS', 'OCCURRED_AT', 'When the event happened.'),
    ('EVENTS', 'AMOUNT', 'Amount paid or refunded.'),
    ('EVENTS', 'SEQUENCE_NO', 'Number of the event in the source system.'),
    ('EVENTS', 'NOTE', 'Free-form note on the event.');

-- EVENT_ID takes its values from a system sequence unless a row gives one (BY DEFAULT);
-- the rows above all give one.
INSERT INTO user_tab_identity_cols VALUES
    ('EVENTS', 'EVENT_ID', 'BY DEFAULT', 'ISEQ$$_74950',
     'START WITH: 1, INCREMENT BY: 1, MAX_VALUE: 9999999999999999999999999999, MIN_VALUE: 1, '
     || 'CYCLE_FLAG: N, CACHE_SIZE: 20, ORDER_FLAG: N, SCALE_FLAG: N, EXTEND_FLAG: N, '
     || 'SESSION_FLAG: N, KEEP_VALUE: N');

COMMIT;
