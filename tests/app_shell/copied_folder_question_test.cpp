// A copied application folder whose original is still there asks, for each
// file setting, whether it keeps the original's file. The question comes
// while the login takes no keys, and a name typed meanwhile cannot answer it.
#include "app/folder_paths.h"
#include "shell_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

namespace {

QStringList pathSettings()
{
    return storedRows("SELECT D_DATA_FL, D_PRINT_FL, D_BKP_FL FROM RPTSS", db::File::App);
}

struct SeenBox {
    QString text;
    bool question = false;
    bool loginTookKeys = false;   // the name box was enabled under the box
    bool answeredByTyping = false;
    QStringList accessKeys;       // the buttons' shortcuts
};

} // namespace

class CopiedFolderQuestion : public ShellTest {
protected:
    // The application folder copied whole into `copy`, the original left.
    void copyFolder(const QTemporaryDir &copy)
    {
        db::closeAll();
        for (const char *name : {"VARNODB.db", "VARNOPRN.db", "VARNODBF.db"})
            ASSERT_TRUE(QFile::copy(QDir(folder()).filePath(name), QDir(copy.path()).filePath(name)));
        db::setAppFolder(copy.path());
    }
};

TEST_F(CopiedFolderQuestion, ANameTypedWhileTheQuestionIsUpDoesNotAnswerIt)
{
    QTemporaryDir copy;
    copyFolder(copy);
    setDialogResponder(nullptr);
    std::vector<SeenBox> seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&seen] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box->property("seen").toBool())
            return;
        box->setProperty("seen", true);
        SeenBox s;
        s.text = box->text();
        s.question = box->button(QMessageBox::Yes) != nullptr;
        if (auto *login = screens().find<frmlogin>())
            s.loginTookKeys = child<QLineEdit>(login, "TXTUSER")->isEnabled();
        for (QAbstractButton *b : box->buttons())
            s.accessKeys << b->shortcut().toString();
        // The operator types the user name into whatever has the keys.
        QWidget *keys = QApplication::focusWidget() && QApplication::focusWidget()->window() == box
                            ? QApplication::focusWidget()
                            : static_cast<QWidget *>(box);
        typeText(keys, "ADMIN");
        // A button's access key presses it after its short press animation.
        QElapsedTimer pressed;
        pressed.start();
        while (pressed.elapsed() < 400 && box->isVisible())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        s.answeredByTyping = !box->isVisible();
        seen.push_back(s);
        if (box->isVisible())
            pressKey(keys, Qt::Key_Return);   // Enter: the default button
    });
    poll.start(10);
    openStartScreen({});
    QElapsedTimer waited;
    waited.start();
    frmlogin *login = nullptr;
    while (waited.elapsed() < 10000) {
        flushEvents();
        login = screens().find<frmlogin>();
        if (login && child<QLineEdit>(login, "TXTUSER")->isEnabled())
            break;
    }
    poll.stop();
    setDialogResponder(&responder);

    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(seen[i].question);
        EXPECT_TRUE(seen[i].text.contains("THE FILE OF ANOTHER APPLICATION FOLDER")) << seen[i].text.toStdString();
        EXPECT_FALSE(seen[i].loginTookKeys);
        EXPECT_FALSE(seen[i].answeredByTyping);
        EXPECT_EQ(seen[i].accessKeys, (QStringList{"", ""}));
    }
    // Enter answered Yes: this folder's own files; the missing backup file is told.
    EXPECT_FALSE(seen[2].question);
    EXPECT_TRUE(seen[2].text.startsWith("THE BACKUP LOCATION (D_BKP_FL) NAMED ")) << seen[2].text.toStdString();
    const QDir here(copy.path());
    const QString own =
        QStringList{here.filePath("VARNODB.db"), here.filePath("VARNOPRN.db"), here.filePath("VARNODB-backup.db")}
            .join('|');
    EXPECT_EQ(pathSettings(), QStringList{own});
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(child<QLineEdit>(login, "TXTUSER")->isEnabled());
}

// A setting kept on No is said, with where it is changed later: a No is
// never a silent choice to work on another folder's file.
TEST_F(CopiedFolderQuestion, AFileKeptOnNoIsSaidWithWhereItIsChanged)
{
    QTemporaryDir copy;
    copyFolder(copy);
    responder.answer({false, true});   // data file: kept; print database: this folder's
    openStartScreen({});
    flushEvents();
    ASSERT_EQ(responder.questions.size(), 2) << responder.questions.join('|').toStdString();
    ASSERT_EQ(responder.messages.size(), 1) << responder.messages.join('|').toStdString();
    EXPECT_TRUE(responder.messages[0].contains("THE DATA FILE (D_DATA_FL) STAYS " + QDir(folder()).filePath("VARNODB.db")
                                               + ", THE FILE OF ANOTHER APPLICATION FOLDER: WHAT IS DONE HERE WITH IT "
                                                 "IS DONE TO THAT FOLDER'S FILE. IT IS CHANGED ON THE "
                                                 "SUPER-ADMINISTRATOR SETTINGS SCREEN"))
        << responder.messages[0].toStdString();
}
