#pragma once
// A second counter beside the fixture's (A's): its own application folder,
// reaching A's folder through a linked folder of its own (`share()`), as a
// share from another computer would.
#include "results_screen/result_keys.h"

#include "data/app_folder.h"
#include "support/render_pdf.h"

#include <QFile>
#include <QTemporaryDir>

class SecondCounter : public ResultKeys {
protected:
    void SetUp() override
    {
        ResultKeys::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_b.isValid());
        ASSERT_TRUE(m_share.isValid());
        QString error;
        ASSERT_TRUE(initApplicationFolder(m_b.path(), PASSWORD, {}, &error)) << error.toStdString();
        ASSERT_TRUE(QFile::link(folder(), share()));
    }

    // A's folder as B reaches it.
    QString share() const { return m_share.filePath("lab"); }

    // The program started from application folder `app`: its own settings
    // row read, its data file the one that row names, and the fixture's
    // result-screen settings set again over the row just read.
    void startOn(const QString &app)
    {
        closeScreens();
        db::setAppFolder(app);
        resetSettings();
        loadSettings();
        db::setDataPath(settings().D_DATA_FL);
        logInAs("SADM", "ADMIN");
        adminAtResults();
        Settings &s = settings();
        s.D_RPT_TY_RNTM = 0;
        s.D_BL_CL = 0;
        s.D_DUE_RPT = 1;
        descriptiveToPdf();
        s.D_BILL_NETWORK = 1;   // PRINT PREVIEW prints the bill through the print database
    }

    static QString lastPage()
    {
        const QStringList pdfs = rpt::printedPdfFiles();
        return pdfs.isEmpty() ? QString() : pdfText(pdfs.last()).all();
    }

    QTemporaryDir m_b, m_share;
};
