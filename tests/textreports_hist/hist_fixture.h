#pragma once
// A catalogue department "HISTOPATH" with a heading and two lines under it,
// a word-list line "MARGINS", a smear line and free-text lines; doctors and
// signatories; the screen opened as the launcher opens it.
#include "common/flex_grid.h"
#include "common/quick_date.h"
#include "data/db.h"
#include "data/process_values.h"
#include "layouts/output.h"
#include "support/fixture.h"
#include "support/keys.h"
#include "textreports/hist_screen.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>

class HistScreenTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
        for (const char *t : {"TNMK", "TSDT", "DNMK", "DOCTOR1", "DOCTOR2", "MWI"})
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(t)));
        exec("INSERT INTO TNMK (TEST_NAME, DV, PV) VALUES (?,?,?)",
             {"HISTOPATH", "HISTOPATHOLOGICAL EXAMINATION", "HISTOPATHOLOGY REPORT"});
        // description, default, range, line type, unit, kind
        const QVariantList lines[] = {
            {"LYMPH NODES", "", "", " ", " ", "Y"},
            {"NODES FOUND", "", "", " ", " ", "N"},
            {"NODES INVOLVED", "", "", " ", " ", "N"},
            {"MARGINS", "", "", "MARGINS", " ", " "},
            {"RBC", "", "", "ESC", " ", " "},
            {"COMMENT", "", "", " ", " ", " "},
            {"L7", "", "", " ", " ", " "},
            {"WBC", "", "", " ", " ", " "},
            {"L9", "", "", " ", " ", " "},
            {"L10", "", "", " ", " ", " "},
            {"PLATELETS", "", "", " ", " ", " "},
            {"PARASITES", "", "", " ", " ", " "},
        };
        int code = 0;
        for (QVariantList l : lines) {
            l.insert(0, "HISTOPATH");
            l.insert(5, ++code);
            exec("INSERT INTO TSDT (TEST_NAME, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, T_CODE, F_TYPE, S_TYPE) "
                 "VALUES (?,?,?,?,?,?,?,?)",
                 l);
        }
        for (const char *w : {"Free of tumour", "Involved", "Close"})
            exec("INSERT INTO MWI (\"DESC\", D_VALUE) VALUES (?,?)", {"MARGINS", w});
        exec("INSERT INTO DNMK (DR_NAME, SN) VALUES (?,?)", {"ANAND RAO", "Dr."});
        exec("INSERT INTO DNMK (DR_NAME, SN) VALUES (?,?)", {"O'NEIL   ", "Dr."});
        exec("INSERT INTO DNMK (DR_NAME, SN) VALUES (?,?)", {"MOHAN", "Dr."});
        exec("INSERT INTO DOCTOR1 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?,?,?,?)",
             {"Dr. FIRST", "MD PATH", QVariant(), "REG 1"});
        exec("INSERT INTO DOCTOR2 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?,?,?,?)",
             {"Dr. SECOND", "DCP", "CONSULTANT", QVariant()});
        pv().RDT_PREFILL = true;
    }
    void TearDown() override
    {
        AppFolderTest::TearDown();
        rpt::setPrintToPdfFolder({});
    }
    void exec(const char *sql, const QVariantList &values = {})
    {
        QString error;
        ASSERT_TRUE(db::exec(db::File::Data, QString::fromUtf8(sql), values, &error)) << error.toStdString();
    }
    FRMHIST *open(const QString &testName = "HISTOPATH")
    {
        pv().CUR_TEST_NAME = testName;
        return openScreen<FRMHIST>();
    }
    std::vector<db::Row> saved(const char *table = "PERH_DT")
    {
        return db::rows(db::File::Data,
                        QStringLiteral("SELECT S_CODE, TEST_V, REC_DT FROM %1 ORDER BY REC_DT, S_CODE").arg(table));
    }
    QStringList pdfs() const { return rpt::printedPdfFiles(); }

    QTemporaryDir m_pdf;
};
