-- VARNOLAB tables. Columns keep the order the program writes them in.
-- Each area adds its tables under its own heading.

-- ===== shell: users, configuration record, small settings rows =====
CREATE TABLE IF NOT EXISTS USM (
  USER_NAME TEXT,
  PASS TEXT,
  P_TYPE TEXT
);

CREATE TABLE IF NOT EXISTS RPT (
  DPASS TEXT,
  RPTS_TY TEXT,
  DDISp REAL,
  VATP REAL
);

CREATE TABLE IF NOT EXISTS COMPD (
  RPT_TYPE INTEGER
);

-- Configuration record: one row, one column per setting (load order first).
CREATE TABLE IF NOT EXISTS RPTSS (
  D_DATA_FL TEXT,
  D_PRINT_FL TEXT
);
