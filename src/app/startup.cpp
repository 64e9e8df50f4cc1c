#include "app/startup.h"

#include "data/db.h"

int runVarnolab(QApplication &app)
{
    db::setAppFolder(QCoreApplication::applicationDirPath());
    return app.exec();
}
