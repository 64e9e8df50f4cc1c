#pragma once
// A folder varnolab-initdb makes, as at a new installation: the settings,
// the process values and the "program ended" mark reset, the message boxes
// answered by a ScriptedResponder; after each test every window and
// connection closed and the passwords given to varnolab-initdb dropped.
#include "app/main_window.h"
#include "app/startup.h"
#include "common/dialogs.h"
#include "common/screens.h"
#include "data/db.h"
#include "data/process_values.h"
#include "data/settings.h"
#include "settings/installation.h"
#include "support/fixture.h"
#include "support/program_fixture.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

class InitdbFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        resetProcessValues();
        resetSettings();
        resetProgramEnded();
        setDialogResponder(&responder);
    }
    void TearDown() override
    {
        for (int i = 0; i < 2; ++i) {
            screens().closeAll();
            flushEvents();
        }
        closeProgramWindows();
        setDialogResponder(nullptr);
        db::closeAll();
        for (const char *v : {"VARNOLAB_ADMIN_PASSWORD", "VARNOLAB_SUADM_PASSWORD", "VARNOLAB_SADM_PASSWORD",
                              "VARNOLAB_USER_PASSWORD"})
            qunsetenv(v);
        resetSettings();
        resetProgramEnded();
    }

    // varnolab-initdb run with `args`: its exit code; what it wrote, in `printed`.
    int initdb(const QStringList &args, QString *printed = nullptr)
    {
        QString outText, errText;
        QTextStream out(&outText), err(&errText);
        const int rc = runInitdb(args, out, err);
        out.flush();
        err.flush();
        if (printed)
            *printed = outText + errText;
        return rc;
    }

    QTemporaryDir m_dir;
    ScriptedResponder responder;
};
