// A symbolic link another member of the group put where SQLite keeps a
// database's journal (the data file kept in the rollback journal, and the
// print database): the start and a save name the link and say to remove it,
// and nothing is written through it.
#include "app/startup.h"
#include "common/dialogs.h"
#include "data/app_folder.h"
#include "data/db.h"
#include "support/fixture.h"
#include "support/own_process.h"
#include "support/program_fixture.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// The program started on the folder `args[0]`, then a save to the data file
// and one to the print database: a line per message of the start ("SAID
// ..."), then "DATA SAVED" or "DATA REFUSED ...", and the same for "PRINT".
int startThenSaveBoth(const QStringList &args)
{
    ScriptedResponder responder;
    setDialogResponder(&responder);
    db::setAppFolder(args.value(0));
    openStartScreen({"varnolab"});
    flushEvents();
    QTextStream out(stdout);
    for (const QString &said : responder.messages)
        out << "SAID " << said << "\n";
    const auto save = [&out](const char *what, db::File f, const QString &sql) {
        QString error;
        bool saved = false;
        {
            db::Transaction t(f);
            saved = t.ok() && db::exec(f, sql, {}, &error) && t.commit(&error);
            if (!t.ok() && error.isEmpty())
                error = t.error();
        }
        out << what << (saved ? QStringLiteral(" SAVED") : QStringLiteral(" REFUSED ") + error) << "\n";
    };
    save("DATA", db::File::Data, QStringLiteral("INSERT INTO DSALE (BILL_NO, DREF) VALUES (1, 'R1')"));
    QString error;
    if (db::usePrintDatabaseFromSettings(&error))
        save("PRINT", db::File::Print, QStringLiteral("INSERT INTO TEMP_DT (SPECI) VALUES ('BLOOD')"));
    else
        out << "PRINT NOT SET " << error << "\n";
    out.flush();
    closeProgramWindows();
    db::closeAll();
    setDialogResponder(nullptr);
    return 0;
}
const OwnProcessAct startThenSaveBothAct("start-then-save-both", startThenSaveBoth);

} // namespace

TEST(JournalLinks, ALinkAtAJournalIsNamedAtTheStartAndAtASaveAndNothingIsWrittenThroughIt)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString folder = QDir(base.path()).filePath("lab");
    QString error;
    ASSERT_TRUE(initApplicationFolder(folder, "secret", {}, &error)) << error.toStdString();
    const QString data = QDir(folder).filePath("VARNODB.db");
    const QString print = QDir(folder).filePath("VARNOPRN.db");
    // As a laboratory shares it: the rollback journal beside the data file.
    ASSERT_TRUE(db::setDataJournal(data, db::Journal::Rollback));
    // Another user's file: five lines, 0600.
    const QString others = QDir(base.path()).filePath("letters.txt");
    const QString missing = QDir(base.path()).filePath("nothing-here");
    const struct {
        const char *what;
        QString file;
        const char *caption;
    } files[] = {{"the data file", data, "THE DATA FILE"}, {"the print database", print, "THE PRINT DATABASE"}};
    for (const auto &f : files) {
        for (const bool toMissing : {false, true}) {
            SCOPED_TRACE(std::string(f.what) + (toMissing ? ", a link to a missing name" : ", a link to another's file"));
            QFile::remove(others);
            {
                QFile letters(others);
                ASSERT_TRUE(letters.open(QIODevice::WriteOnly));
                letters.write("one\ntwo\n/\nfour\nfive\n");
            }
            ::chmod(QFile::encodeName(others).constData(), 0600);
            if (::geteuid() == 0)
                ASSERT_EQ(::chown(QFile::encodeName(others).constData(), 4401, 4401), 0);
            const QString link = f.file + "-journal";
            const QString behind = toMissing ? missing : others;
            ASSERT_EQ(::symlink(QFile::encodeName(behind).constData(), QFile::encodeName(link).constData()), 0);

            const ActRun run = runAct("start-then-save-both", {folder});
            ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
            const QString named = "THE FILE " + link + " IS A SYMBOLIC LINK (TO " + behind
                                  + ") WHERE THE PROGRAM KEEPS THE JOURNAL OF " + f.caption + " " + f.file
                                  + ": IT IS NOT FOLLOWED AND NOTHING IS WRITTEN THROUGH IT. REMOVE THE LINK " + link
                                  + ", THEN ";
            const QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
            EXPECT_TRUE(lines.contains("SAID " + named + "START AGAIN")) << run.output.toStdString();
            // Met as the save opens the file, or as it writes.
            const QString refused = (f.file == data ? "DATA" : "PRINT") + QStringLiteral(" REFUSED ") + named;
            EXPECT_TRUE(lines.contains(refused + "TRY AGAIN") || lines.contains(refused + "START AGAIN"))
                << run.output.toStdString();
            // Nothing behind the link written or made.
            if (toMissing) {
                EXPECT_FALSE(QFile::exists(missing));
            } else {
                QFile letters(others);
                ASSERT_TRUE(letters.open(QIODevice::ReadOnly));
                EXPECT_EQ(letters.readAll(), "one\ntwo\n/\nfour\nfive\n");
            }
            EXPECT_TRUE(QFile::remove(link));
        }
    }
    // With the links gone both save again.
    const ActRun run = runAct("start-then-save-both", {folder});
    EXPECT_TRUE(run.output.contains("DATA SAVED\n") && run.output.contains("PRINT SAVED\n")) << run.output.toStdString();
}
