#pragma once
// A fresh application folder for the text report screens: prints land in a
// temporary PDF folder, with helpers that fill the test catalogue, doctors and
// signatories.
#include "data/db.h"
#include "layouts/output.h"
#include "support/fixture.h"

#include <QTemporaryDir>
#include <QVariantList>
#include <initializer_list>

class TextReportTest : public AppFolderTest {
protected:
    void SetUp() override
    {
        AppFolderTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        AppFolderTest::TearDown();
    }

    static void exec(const char *sql, const QVariantList &values = {}, db::File f = db::File::Data)
    {
        QString error;
        ASSERT_TRUE(db::exec(f, QString::fromUtf8(sql), values, &error)) << error.toStdString();
    }
    static void clearTables(std::initializer_list<const char *> tables)
    {
        for (const char *t : tables)
            ASSERT_TRUE(db::exec(db::File::Data, QStringLiteral("DELETE FROM %1").arg(QLatin1String(t))));
    }
    // The lines of catalogue test `test`, numbered from 1: each is description,
    // default value, range, line type, unit, marker.
    static void addLines(const QString &test, std::initializer_list<QVariantList> lines)
    {
        int code = 0;
        for (const QVariantList &l : lines)
            exec("INSERT INTO TSDT (TEST_NAME, T_CODE, DESCRIPTION, TEST_V, NORMAL_R, T_TYPE, F_TYPE, S_TYPE) "
                 "VALUES (?,?,?,?,?,?,?,?)",
                 QVariantList{test, ++code} + l);
    }
    static void addDoctor(const QString &name) { exec("INSERT INTO DNMK (DR_NAME, SN) VALUES (?,?)", {name, "Dr."}); }
    // The two signatories printed under a report.
    static void addSignatories(const QVariantList &first, const QVariantList &second)
    {
        exec("INSERT INTO DOCTOR1 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?,?,?,?)", first);
        exec("INSERT INTO DOCTOR2 (FIELD1, FIELD2, FIELD3, FIELD4) VALUES (?,?,?,?)", second);
    }

    QTemporaryDir m_pdf;
};
