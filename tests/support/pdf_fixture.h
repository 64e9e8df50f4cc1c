#pragma once
// AdminFolderTest whose prints land as PDF files in a temporary folder
// (m_pdf); afterwards printing goes back to the printers and a fixed printer
// list a test set is dropped.
#include "common/printers.h"
#include "layouts/output.h"
#include "support/fixture.h"

#include <QTemporaryDir>
#include <optional>

class AdminPdfTest : public AdminFolderTest {
protected:
    void SetUp() override
    {
        AdminFolderTest::SetUp();
        ASSERT_TRUE(m_pdf.isValid());
        rpt::setPrintToPdfFolder(m_pdf.path());
    }
    void TearDown() override
    {
        rpt::setPrintToPdfFolder({});
        printers::useFixedPrinters(std::nullopt);
        AdminFolderTest::TearDown();
    }

    QTemporaryDir m_pdf;
};
