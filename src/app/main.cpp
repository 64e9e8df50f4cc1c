/*
 * Builds the application object and returns what runVarnolab returns.
 */
#include "app/startup.h"

#include "common/act_application.h"

int main(int argc, char **argv)
{
    ActApplication app(argc, argv);
    return runVarnolab(app);
}
