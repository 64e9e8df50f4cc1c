// varnolab-initdb DIR [--user NAME --role ROLE]... [--remove-user NAME]...
// varnolab-initdb --data-shared FILE | --data-local FILE  (the data file's journal)
// Makes DIR a complete application folder with the users ADMIN (role SADM) and
// SYSADMIN (role SUADM).
#include "settings/installation.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runInitdb(app.arguments().mid(1), out, err);
}
