-- Quillmere sample schema: a small HR-like Oracle schema in the sample-source form.
--
-- The file holds the data tables plus the four dictionary tables that an Oracle user
-- would see (USER_TABLES, USER_TAB_COLUMNS, USER_INDEXES, USER_IND_COLUMNS), filled the
-- way Oracle fills them, so the program's catalogue, column and index queries run on it
-- unchanged. Open the built file as the Oracle service "sqlite:/path/to/hr_sample.sqlite".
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
    column_id      NUMBER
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
INSERT INTO user_tab_columns VALUES
    ('COUNTRIES', 'COUNTRY_ID', 'CHAR', 2, NULL, NULL, 1),
    ('COUNTRIES', 'COUNTRY_NAME', 'VARCHAR2', 40, NULL, NULL, 2),
    ('COUNTRIES', 'REGION_NAME', 'VARCHAR2', 25, NULL, NULL, 3),

    ('LOCATIONS', 'LOCATION_ID', 'NUMBER', 22, 4, 0, 1),
    ('LOCATIONS', 'STREET_ADDRESS', 'VARCHAR2', 40, NULL, NULL, 2),
    ('LOCATIONS', 'POSTAL_CODE', 'VARCHAR2', 12, NULL, NULL, 3),
    ('LOCATIONS', 'CITY', 'VARCHAR2', 30, NULL, NULL, 4),
    ('LOCATIONS', 'STATE_PROVINCE', 'VARCHAR2', 25, NULL, NULL, 5),
    ('LOCATIONS', 'COUNTRY_ID', 'CHAR', 2, NULL, NULL, 6),

    ('DEPARTMENTS', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 1),
    ('DEPARTMENTS', 'DEPARTMENT_NAME', 'VARCHAR2', 30, NULL, NULL, 2),
    ('DEPARTMENTS', 'MANAGER_ID', 'NUMBER', 22, 6, 0, 3),
    ('DEPARTMENTS', 'LOCATION_ID', 'NUMBER', 22, 4, 0, 4),

    ('JOBS', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 1),
    ('JOBS', 'JOB_TITLE', 'VARCHAR2', 35, NULL, NULL, 2),
    ('JOBS', 'MIN_SALARY', 'NUMBER', 22, 6, 0, 3),
    ('JOBS', 'MAX_SALARY', 'NUMBER', 22, 6, 0, 4),

    ('EMPLOYEES', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 1),
    ('EMPLOYEES', 'FIRST_NAME', 'VARCHAR2', 20, NULL, NULL, 2),
    ('EMPLOYEES', 'LAST_NAME', 'VARCHAR2', 25, NULL, NULL, 3),
    ('EMPLOYEES', 'DISPLAY_NAME', 'NVARCHAR2', 100, NULL, NULL, 4),
    ('EMPLOYEES', 'EMAIL', 'VARCHAR2', 25, NULL, NULL, 5),
    ('EMPLOYEES', 'PHONE_NUMBER', 'VARCHAR2', 20, NULL, NULL, 6),
    ('EMPLOYEES', 'HIRE_DATE', 'DATE', 7, NULL, NULL, 7),
    ('EMPLOYEES', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 8),
    ('EMPLOYEES', 'SALARY', 'NUMBER', 22, 10, 2, 9),
    ('EMPLOYEES', 'COMMISSION_PCT', 'NUMBER', 22, 2, 2, 10),
    ('EMPLOYEES', 'MANAGER_ID', 'NUMBER', 22, 6, 0, 11),
    ('EMPLOYEES', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 12),
    ('EMPLOYEES', 'BADGE_NO', 'NUMBER', 22, NULL, 0, 13),
    ('EMPLOYEES', 'ACTIVE_FLAG', 'CHAR', 1, NULL, NULL, 14),
    ('EMPLOYEES', 'NOTES', 'VARCHAR2', 1000, NULL, NULL, 15),

    ('JOB_HISTORY', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 1),
    ('JOB_HISTORY', 'START_DATE', 'DATE', 7, NULL, NULL, 2),
    ('JOB_HISTORY', 'END_DATE', 'DATE', 7, NULL, NULL, 3),
    ('JOB_HISTORY', 'JOB_ID', 'VARCHAR2', 10, NULL, NULL, 4),
    ('JOB_HISTORY', 'DEPARTMENT_ID', 'NUMBER', 22, 4, 0, 5),

    ('DOCUMENTS', 'DOCUMENT_ID', 'NUMBER', 22, 10, 0, 1),
    ('DOCUMENTS', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 2),
    ('DOCUMENTS', 'TITLE', 'NVARCHAR2', 200, NULL, NULL, 3),
    ('DOCUMENTS', 'BODY', 'CLOB', 4000, NULL, NULL, 4),
    ('DOCUMENTS', 'BODY_INTL', 'NCLOB', 4000, NULL, NULL, 5),
    ('DOCUMENTS', 'CONTENT', 'BLOB', 4000, NULL, NULL, 6),
    ('DOCUMENTS', 'CHECKSUM', 'RAW', 16, NULL, NULL, 7),
    ('DOCUMENTS', 'THUMBNAIL', 'RAW', 300, NULL, NULL, 8),
    ('DOCUMENTS', 'SIZE_BYTES', 'NUMBER', 22, NULL, NULL, 9),
    ('DOCUMENTS', 'LEGACY_TEXT', 'LONG', 0, NULL, NULL, 10),
    ('DOCUMENTS', 'ABSTRACT', 'VARCHAR2', 4000, NULL, NULL, 11),
    ('DOCUMENTS', 'CREATED_AT', 'TIMESTAMP(6)', 11, NULL, 6, 12),

    ('MEASUREMENTS', 'MEASUREMENT_ID', 'NUMBER', 22, 10, 0, 1),
    ('MEASUREMENTS', 'SENSOR_CODE', 'CHAR', 8, NULL, NULL, 2),
    ('MEASUREMENTS', 'CONDITION', 'VARCHAR2', 20, NULL, NULL, 3),
    ('MEASUREMENTS', 'READING_DOUBLE', 'BINARY_DOUBLE', 8, NULL, NULL, 4),
    ('MEASUREMENTS', 'READING_FLOAT', 'BINARY_FLOAT', 4, NULL, NULL, 5),
    ('MEASUREMENTS', 'TAKEN_AT', 'TIMESTAMP(6)', 11, NULL, 6, 6),
    ('MEASUREMENTS', 'TAKEN_AT_TZ', 'TIMESTAMP(6) WITH TIME ZONE', 13, NULL, 6, 7),
    ('MEASUREMENTS', 'TAKEN_AT_LOCAL', 'TIMESTAMP(6) WITH LOCAL TIME ZONE', 11, NULL, 6, 8),
    ('MEASUREMENTS', 'WARRANTY', 'INTERVAL YEAR(2) TO MONTH', 5, 2, 0, 9),
    ('MEASUREMENTS', 'DURATION', 'INTERVAL DAY(2) TO SECOND(6)', 11, 2, 6, 10),
    ('MEASUREMENTS', 'DELTA', 'NUMBER', 22, 12, 4, 11),
    ('MEASUREMENTS', 'RAW_FRAME', 'LONG RAW', 0, NULL, NULL, 12),

    ('AUDIT_EMPTY', 'AUDIT_ID', 'NUMBER', 22, NULL, 0, 1),
    ('AUDIT_EMPTY', 'ACTION', 'CHAR', 1, NULL, NULL, 2),
    ('AUDIT_EMPTY', 'CHANGED_AT', 'TIMESTAMP(6) WITH TIME ZONE', 13, NULL, 6, 3),
    ('AUDIT_EMPTY', 'CHANGED_BY', 'VARCHAR2', 30, NULL, NULL, 4),
    ('AUDIT_EMPTY', 'DETAILS', 'CLOB', 4000, NULL, NULL, 5),

    ('EVENTS', 'EVENT_ID', 'NUMBER', 22, 10, 0, 1),
    ('EVENTS', 'EMPLOYEE_ID', 'NUMBER', 22, 6, 0, 2),
    ('EVENTS', 'EVENT_KIND', 'VARCHAR2', 20, NULL, NULL, 3),
    ('EVENTS', 'OCCURRED_AT', 'TIMESTAMP(6)', 11, NULL, 6, 4),
    ('EVENTS', 'AMOUNT', 'NUMBER', 22, 10, 2, 5),
    ('EVENTS', 'SEQUENCE_NO', 'NUMBER', 22, NULL, NULL, 6),
    ('EVENTS', 'NOTE', 'VARCHAR2', 200, NULL, NULL, 7);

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

COMMIT;
